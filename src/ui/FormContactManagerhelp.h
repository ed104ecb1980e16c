#pragma once

#include <QDialog>

class QTabWidget;

// "Contact Manager Help": an introduction to the program, with an invitation to write to its
// developers, and the page of the guided tours' buttons. White, of a fixed size, shown over the
// middle of the window the user was in.
class TFormContactManagerhelp : public QDialog {
    Q_OBJECT
public:
    explicit TFormContactManagerhelp(QWidget* parent = nullptr);

    enum Page { Introduction, Wizards };
    // Shows the window on the page.
    void showPage(Page page);
    // One button per tour on the "Wizards" page, captioned with its title.
    void setTourTitles(const QStringList& titles);

signals:
    // A tour's button was pressed; the window has hidden itself.
    void tourWanted(int tour);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_pages;
    QWidget* m_wizards;
};
