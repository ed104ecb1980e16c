#pragma once

#include "ReportLayout.h"
#include "ReportRange.h"

#include <QTemporaryDir>
#include <QWidget>
#include <functional>

class ContactLifecycle;
class ContactSearch;
class ContactTables;
class Prompter;
class QButtonGroup;
class QPrinter;
class QPushButton;

// The "Print" page: the six report layouts, each a button, and which rows of the view they
// print. Also prints the current contact alone ("Print" on the "One" page and in the views'
// menu) and the picture file a contact came from ("Print" on the Contact page).
class PrintPage : public QWidget {
    Q_OBJECT
public:
    PrintPage(ContactTables& tables, ContactSearch& search, ContactLifecycle& lifecycle,
              QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // The "One" page's "Print", enabled while the view has rows.
    QPushButton* createPrintOneButton(QWidget* parent);
    void showResultCount(int count);

    WhichToPrint whichToPrint() const;
    // Where each printed row's picture is written; it stays there after printing.
    QString rowPictureFile() const;

    // The printer set-up dialog; answers whether the user confirmed it.
    std::function<bool(QPrinter&)> printerSetUp;

public slots:
    void ButtonShowPhotoAlbumClick(ReportKind kind);
    // Prints the current row alone through the 1 x 1 layout, leaving the range as it was.
    void ButtonPrintOneClick();
    // Prints the picture file the current contact came from.
    void Button7Click();

private:
    void addLayoutButton(class QGridLayout* grid, int row, int column, const char* objectName,
                         const char* caption, ReportKind kind);
    QString choosePdfFile();

    ContactTables& m_tables;
    ContactSearch& m_search;
    ContactLifecycle& m_lifecycle;
    Prompter* m_prompter = nullptr;
    QButtonGroup* m_which = nullptr;
    QPushButton* m_printOne = nullptr;
    QTemporaryDir m_temporary;
};
