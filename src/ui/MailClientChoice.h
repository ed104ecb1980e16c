#pragma once

#include <QGroupBox>

class Prompter;
class QLineEdit;

// The Setup page's "E-mail program" box: the vCard file that stands for the mail program's
// address book, and the mbox file or Maildir directory that holds the messages it received;
// each chosen with a dialog and kept at once.
class MailClientChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit MailClientChoice(QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    QString addressBookFile() const;
    QString messageStore() const;
    // Shows what the settings hold.
    void showSaved();

private:
    void chooseAddressBook();
    void chooseMessageStore(bool directory);
    // Keeps both choices with the edits showing `addressBook` and `messageStore`.
    void keep(const QString& addressBook, const QString& messageStore);

    Prompter* m_prompter = nullptr;
    QLineEdit* m_addressBook;
    QLineEdit* m_messageStore;
};
