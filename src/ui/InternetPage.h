#pragma once

#include "ServiceClient.h"
#include "ServiceList.h"

#include <QWidget>
#include <functional>

class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TFormLoginVeltrano;
class TFormNewUser;

// The "Internet" page: the login panel while logged out; the account's contact groups, folders,
// mailboxes and password change while logged in. Every online feature asks it for the account.
class InternetPage : public QWidget {
    Q_OBJECT
public:
    explicit InternetPage(QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter);
    void setLoginWindow(TFormLoginVeltrano* window) { m_loginWindow = window; }
    void setNewUserWindow(TFormNewUser* window) { m_newUserWindow = window; }
    // The one-line input of the program, for the name of a new group.
    std::function<bool(const QString& title, QString& text)> inputText;
    // Opens an address in the desktop's browser.
    std::function<void(const QUrl&)> openUrl;

    ServiceClient& client() { return m_client; }
    bool LoggedIn() const { return m_loggedIn; }
    QString userName() const;
    void setUserName(const QString& name);
    QString password() const;
    // The login window's user name and password, taken into the page's edits.
    void setCredentials(const QString& user, const QString& password);

    // Shows the login window when logged out; answers whether the user is logged in.
    bool EnsureServiceLogin();
    void Login();
    void Logout();
    void EnterLoggedInState();
    void NewUser();
    void ForgotPassword();
    void ChangePassword();

    void RefreshOnlineLists();
    void FillOnlineLists(const QString& answer);
    void CreateOnlineGroup();
    void OpenOnlineGroup();
    void ShowOnlineGroupLocally();
    void ListMailbox();
    void OpenMailMessage();

signals:
    // "Show group on the right": the group view is to show this folder text.
    void localGroupWanted(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLoginPanel();
    QWidget* buildGroupsTab();
    QWidget* buildEmailTab();
    QWidget* buildFoldersTab();
    QWidget* buildPasswordTab();
    // Fields h2 and h3 of the account, with the command in h1.
    ServiceFields accountFields(const QString& command) const;
    QString selectedGroupName() const;
    void focusLoginEdit();
    void message(const char* text);

    ServiceClient m_client;
    Prompter* m_prompter = nullptr;
    TFormLoginVeltrano* m_loginWindow = nullptr;
    TFormNewUser* m_newUserWindow = nullptr;
    bool m_loggedIn = false;

    QWidget* m_panelLogin = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QTabWidget* m_loggedInPages = nullptr;
    QPushButton* m_logout = nullptr;

    QListWidget* m_groups = nullptr;
    QListWidget* m_groupContacts = nullptr;
    QLabel* m_contactPicture = nullptr;
    QPushButton* m_stop = nullptr;
    QListWidget* m_folders = nullptr;

    QComboBox* m_mailBoxes = nullptr;
    QLabel* m_mailCount = nullptr;
    QListWidget* m_mails = nullptr;
    QLabel* m_mailAddress = nullptr;

    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_confirmPassword = nullptr;
};
