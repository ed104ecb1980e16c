#pragma once

#include <QDialog>
#include <functional>

class Prompter;
class QCheckBox;
class QLineEdit;

// The settings the user types into a phone to synchronize it with the maker's SyncML server.
class TFormSyncMLsettings : public QDialog {
    Q_OBJECT

public:
    explicit TFormSyncMLsettings(QWidget* parent = nullptr);

    // The server's address as a phone reaches it (http://...).
    void setServerAddress(const QString& address);
    void showFor(const QString& serviceUser);
    // Shows the mail program's failure to open the message to the support address.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // The support link: a message to the SyncML server's support in the mail program.
    void writeToSupport();

private:
    QLineEdit* m_host = nullptr;
    QLineEdit* m_user = nullptr;
    QCheckBox* m_secure = nullptr;
    Prompter* m_prompter = nullptr;
};
