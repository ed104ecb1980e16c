#pragma once

#include <QGroupBox>

class Prompter;
class QLineEdit;

// The Setup page's "Address book" box: the vCard file that stands for the mail program's
// address book, chosen with a file dialog and kept at once.
class AddressBookChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit AddressBookChoice(QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    QString addressBookFile() const;
    // Shows what the settings hold.
    void showSaved();

private:
    void choose();

    Prompter* m_prompter = nullptr;
    QLineEdit* m_file;
};
