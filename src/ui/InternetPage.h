#pragma once

#include "ServiceClient.h"
#include "ServiceList.h"

#include <QWidget>
#include <functional>

class ContactLifecycle;
class MembershipsUnfiltered;
class ContactSearch;
class ContactTables;
class PictureImport;
class ProgressWindow;
class Prompter;
class Table;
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
    InternetPage(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
                 PictureImport& pictures, QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter);
    void setLoginWindow(TFormLoginVeltrano* window) { m_loginWindow = window; }
    void setNewUserWindow(TFormNewUser* window) { m_newUserWindow = window; }
    // The one-line input of the program, for the name of a new group.
    std::function<bool(const QString& title, QString& text)> inputText;
    // Opens an address in the desktop's browser.
    std::function<void(const QUrl&)> openUrl;
    // The progress window of a full upload.
    ProgressWindow* progress = nullptr;

    // Download options of an opened group: ask once before downloading a contact that exists
    // here already; download such contacts; the group's download goes on ("STOP" clears it).
    bool AskExisting = false;
    bool DownloadExisting = false;
    bool DownloadRunning = false;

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
    // The e-mail page's instructions for setting up a mail program with the service's
    // mailbox: the service's page about it in the browser, in the interface's language.
    void BitBtnInstrucoesOutlookClick();
    void ForgotPassword();
    void ChangePassword();

    void RefreshOnlineLists();
    // The online contact groups, in list order.
    QStringList onlineGroupNames() const;
    void FillOnlineLists(const QString& answer);
    void CreateOnlineGroup();
    // Lists the group's contacts and downloads them; after a removal nothing that exists here
    // is downloaded again and nothing is asked.
    void OpenOnlineGroup(bool afterRemoval = false);
    void ShowOnlineGroupLocally();
    void ListMailbox();
    void OpenMailMessage();

    bool UploadContact(const QString& groupId);
    void UploadContacts(bool currentOnly);
    // The views' "Export contact information to Veltrano group".
    void exportCurrentContact();
    void DownloadContact(const QString& uid, const QString& group, const QString& display);
    // Fetches a picture into the contact being added or edited; answers whether the service
    // answered with one, `stored` whether the contact took it.
    bool DownloadPicture(Table& photos, const QString& pictureUid, bool& stored);
    void DownloadSelectedContact();
    void RemoveOnlineContact();
    void ImportDataByEmail();
    void ImportFromOnlineGroup(const QPoint& at);

signals:
    // "Show group on the right": the group view is to show this folder text.
    void localGroupWanted(const QString& folder);
    // The main window is to show this page.
    void internetPageWanted();
    // "Synchronize using SyncML": the SyncML window is to show.
    void syncMLWindowWanted();
    // The Contact page is to show the personal e-mail edit, focused.
    void contactEmailWanted();

protected:
    void showEvent(QShowEvent* event) override;
    // A press on the e-mail page's text about the web interface opens the service's site.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_webInterfaceText = nullptr;
    QWidget* buildLoginPanel();
    QWidget* buildGroupsTab();
    QWidget* buildUploadCounters(QWidget* parent);
    QWidget* buildEmailTab();
    QWidget* buildWebInterfaceText(QWidget* parent);
    QWidget* buildFoldersTab();
    QWidget* buildPasswordTab();
    // Fields h2 and h3 of the account, with the command in h1.
    ServiceFields accountFields(const QString& command) const;
    QString selectedGroupName() const;
    void focusLoginEdit();
    void message(const char* text);
    void ImportDataForAddress(const QString& address, bool work);
    bool mergeInto(Table& photos, const QList<ServiceEntry>& list, const QString& name, bool work,
                   const QString& email);
    void showLocalPicture(const Table& photos);
    bool standOnContactRow(qint64 ordem, const QString& folder, MembershipsUnfiltered& unfiltered);

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    ContactSearch& m_search;
    PictureImport& m_pictures;
    int m_lookedAt = 0;
    int m_uploaded = 0;
    int m_picturesUploaded = 0;
    bool m_membershipSaved = false;
    struct Counters {
        QWidget* panel = nullptr;
        QLabel* checked = nullptr;
        QLabel* exported = nullptr;
        QLabel* errors = nullptr;
        QLabel* pictures = nullptr;
        QLabel* repeated = nullptr;
    } m_counters;
    QCheckBox* m_withPhoto = nullptr;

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
