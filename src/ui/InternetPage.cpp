/*
 * Builds the account page: a login panel and, once the user is logged in, tabs for online groups,
 * a mailbox, folders and a password change, plus a logout button. Each server action fills a
 * ServiceFields array, usually starting from accountFields, sends it with the blocking
 * m_client.ServiceRequest, and reads the answer only when its ok flag is set. m_loggedIn is set by
 * EnterLoggedInState and cleared by Logout; it decides which half of the page is shown and whether
 * EnsureServiceLogin opens the login window. Links open through the openUrl function, and messages
 * go through the optional prompter.
 */
#include "InternetPage.h"

#include "AccountAnswers.h"
#include "CentredText.h"
#include "ClickableLabel.h"
#include "FormLoginVeltrano.h"
#include "FormNewUser.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "ServiceLog.h"
#include "TextHelpers.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Creates a translated caption with an optional object name, with word wrap on so that longer
// translations break across lines instead of widening their column.
QLabel* label(const char* text, QWidget* parent, const char* objectName = nullptr)
{
    auto* shown = new QLabel(TranslateText(QString::fromUtf8(text)), parent);
    if (objectName)
        shown->setObjectName(QString::fromLatin1(objectName));
    shown->setWordWrap(true);
    return shown;
}

QListWidget* listBox(const char* objectName, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    return list;
}

// When secret is true the field echoes in password mode, so typed characters are masked.
QLineEdit* edit(const char* objectName, QWidget* parent, bool secret)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(objectName));
    if (secret)
        line->setEchoMode(QLineEdit::Password);
    return line;
}

// Mailboxes by their names on the service; the first means none.
const char* const MailBoxes[] = {"none",       "Arrived", "Inbox",  "Outbox",
                                 "Sent Items", "Spam",    "Deleted"};

} // namespace

InternetPage::InternetPage(ContactTables& tables, ContactLifecycle& lifecycle,
                           ContactSearch& search, PictureImport& pictures, QWidget* parent)
    : QWidget(parent), m_tables(tables), m_lifecycle(lifecycle), m_search(search),
      m_pictures(pictures)
{
    setObjectName(QStringLiteral("TabSheetVeltrano"));
    setAutoFillBackground(true);
    // The settings are read once here; every request and every web link built later takes its
    // host, domain and site address from m_client.
    m_client.setSettings(readServiceSettings());
    // The default opener asks the desktop to open the address and only logs a failure, so the user
    // gets no message when no browser starts.
    openUrl = [](const QUrl& address) {
        if (!QDesktopServices::openUrl(address))
            qCWarning(lcService) << "No browser opened" << address.toDisplayString();
    };

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_panelLogin = buildLoginPanel());
    QPushButton* syncML = TranslatedButton("BitBtnSyncML", "Synchronize using SyncML", this);
    connect(syncML, &QPushButton::clicked, this, &InternetPage::syncMLWindowWanted);
    column->addWidget(syncML, 0, Qt::AlignLeft);
    m_loggedInPages = new QTabWidget(this);
    m_loggedInPages->setObjectName(QStringLiteral("PageControlLoggedIn"));
    m_loggedInPages->setToolTip(TranslateText(QStringLiteral("Connected to Veltrano server")));
    QWidget* groupsTab = buildGroupsTab();
    m_loggedInPages->addTab(groupsTab, TranslateText(QStringLiteral("Groups")));
    m_loggedInPages->addTab(buildEmailTab(), TranslateText(QStringLiteral("E-mail")));
    m_loggedInPages->addTab(buildFoldersTab(), TranslateText(QStringLiteral("Folders")));
    QWidget* passwordTab = buildPasswordTab();
    m_loggedInPages->addTab(passwordTab, TranslateText(QStringLiteral("Change Password")));
    // Selecting the password tab puts the cursor in the old-password field, so the user can start
    // typing right away.
    connect(m_loggedInPages, &QTabWidget::currentChanged, this, [this, passwordTab](int index) {
        if (m_loggedInPages->widget(index) == passwordTab)
            m_oldPassword->setFocus();
    });
    // The logged-in tabs and the logout button stay hidden until EnterLoggedInState shows them.
    m_loggedInPages->hide();
    column->addWidget(m_loggedInPages, 1);
    m_logout = TranslatedButton("ButtonLogout", "Logout from Veltrano", this);
    m_logout->hide();
    connect(m_logout, &QPushButton::clicked, this, &InternetPage::Logout);
    column->addWidget(m_logout, 0, Qt::AlignLeft);
    column->addStretch(0);
}

// The client receives the same prompter, so its messages and the page's reach the user the same
// way; while the prompter is null, message shows nothing.
void InternetPage::setPrompter(Prompter* prompter)
{
    m_prompter = prompter;
    m_client.setPrompter(prompter);
}

QWidget* InternetPage::buildLoginPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelLogin"));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(label("Backup your contacts on the internet", panel), 0, 0, 1, 2);
    grid->addWidget(label("User Name", panel), 1, 0);
    grid->addWidget(m_user = edit("EditUserVeltrano", panel, false), 1, 1);
    grid->addWidget(label("Password", panel), 2, 0);
    grid->addWidget(m_password = edit("EditPasswordVeltrano", panel, true), 2, 1);
    // Pressing Return in the password field logs in just as the button does.
    connect(m_password, &QLineEdit::returnPressed, this, &InternetPage::Login);
    QPushButton* login = TranslatedButton("ButtonLoginToVeltrano", "Login to Veltrano", panel);
    connect(login, &QPushButton::clicked, this, &InternetPage::Login);
    grid->addWidget(login, 3, 1);
    grid->addWidget(label("Secure connection", panel), 4, 1);
    // Two by two, so that the longer captions of other languages still fit beside the views.
    auto* buttons = new QGridLayout;
    QPushButton* newUser = TranslatedButton("ButtonNewUser", "New User", panel);
    connect(newUser, &QPushButton::clicked, this, &InternetPage::NewUser);
    QPushButton* forgot = TranslatedButton("Button51", "Forgot Password", panel);
    connect(forgot, &QPushButton::clicked, this, &InternetPage::ForgotPassword);
    QPushButton* launch = TranslatedButton("BitBtn3", "Launch Veltrano", panel);
    connect(launch, &QPushButton::clicked, this,
            [this] { openUrl(m_client.settings().webSiteUrl()); });
    QPushButton* tour = TranslatedButton("BitBtn6", "Show me how", panel);
    buttons->addWidget(newUser, 0, 0);
    buttons->addWidget(forgot, 0, 1);
    buttons->addWidget(launch, 1, 0);
    buttons->addWidget(tour, 1, 1);
    // The empty third column takes any extra width, so the four buttons keep their natural sizes
    // on the left.
    buttons->setColumnStretch(2, 1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->addWidget(label("Your contacts can also be reached from a mobile phone: browse to the "
                          "Veltrano site, log in and go to 'Contacts'.",
                          panel),
                    6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 7 is empty and absorbs the spare height, which keeps the login controls at the top.
    grid->setRowStretch(7, 1);
    return panel;
}

QWidget* InternetPage::buildGroupsTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheetLoggedInGroups"));
    auto* grid = new QGridLayout(tab);
    grid->addWidget(label("Contact Groups in Veltrano", tab), 0, 0);
    grid->addWidget(m_groups = listBox("ListBoxPhotoAlbumsInVeltrano", tab), 1, 0);
    m_groups->setToolTip(TranslateText(QStringLiteral("Contact groups in Veltrano")));
    connect(m_groups, &QListWidget::itemClicked, this, [this] { OpenOnlineGroup(); });
    grid->addWidget(label("Contacts in group", tab), 0, 1);
    grid->addWidget(m_groupContacts = listBox("ListBoxFotosEmVeltrano", tab), 1, 1);
    connect(m_groupContacts, &QListWidget::itemClicked, this,
            &InternetPage::DownloadSelectedContact);
    m_contactPicture = new QLabel(tab);
    m_contactPicture->setObjectName(QStringLiteral("ImagePhotoInVeltrano"));
    // A fixed 96 by 96 box with scaled contents, so any picture set on it is stretched to exactly
    // that size.
    m_contactPicture->setFixedSize(96, 96);
    m_contactPicture->setScaledContents(true);
    grid->addWidget(m_contactPicture, 1, 2, Qt::AlignTop);

    QPushButton* create = TranslatedButton("ButtonCreatePhotoAlbumInVeltrano",
                                           "Create contacts group in Veltrano", tab);
    connect(create, &QPushButton::clicked, this, &InternetPage::CreateOnlineGroup);
    QPushButton* refresh = TranslatedButton("ButtonRefreshLists", "Refresh list", tab);
    connect(refresh, &QPushButton::clicked, this, &InternetPage::RefreshOnlineLists);
    QPushButton* show =
        TranslatedButton("BitBtnShowVeltranGroupOnTheRight", "Show group on the right", tab);
    connect(show, &QPushButton::clicked, this, &InternetPage::ShowOnlineGroupLocally);
    m_stop = TranslatedButton("BitBtnCancelImportPhotosFromVeltrano", "STOP", tab);
    m_stop->hide();
    // Only clears DownloadRunning; the button does nothing else itself.
    connect(m_stop, &QPushButton::clicked, this, [this] { DownloadRunning = false; });
    QPushButton* upload =
        TranslatedButton("Button62", "Add contacts on the right to Veltrano group", tab);
    connect(upload, &QPushButton::clicked, this, [this] { UploadContacts(false); });
    auto* withPhoto = m_withPhoto =
        new QCheckBox(TranslateText(QStringLiteral("Add with photo")), tab);
    withPhoto->setObjectName(QStringLiteral("CheckBoxAddPhotoToVeltranoContact"));
    // Uploads include the photo unless the user unticks this box.
    withPhoto->setChecked(true);
    QPushButton* remove = TranslatedButton("BitBtn10", "Remove contact", tab);
    connect(remove, &QPushButton::clicked, this, &InternetPage::RemoveOnlineContact);

    auto* buttons = new QGridLayout;
    buttons->addWidget(create, 0, 0);
    buttons->addWidget(refresh, 0, 1);
    buttons->addWidget(show, 0, 2);
    buttons->addWidget(upload, 1, 0);
    buttons->addWidget(withPhoto, 1, 1);
    buttons->addWidget(remove, 1, 2);
    buttons->addWidget(m_stop, 2, 0);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->addWidget(buildUploadCounters(tab), 3, 0, 1, 3);
    auto* more = new ClickableLabel(
        TranslateText(QStringLiteral("More operations are offered by Veltrano's web interface.")),
        tab);
    more->setObjectName(QStringLiteral("Label33"));
    more->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    connect(more, &ClickableLabel::clicked, this,
            [this] { openUrl(m_client.settings().webSiteUrl()); });
    grid->addWidget(more, 4, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return tab;
}

QWidget* InternetPage::buildUploadCounters(QWidget* parent)
{
    // The counters panel is stored in m_counters and starts hidden.
    auto* panel = m_counters.panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("PanelExportingContactsToVeltrano"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Each counter adds a caption followed by a value label that starts at "0", side by side on a
    // single row.
    const auto counter = [&](const char* caption, const char* objectName) {
        row->addWidget(label(caption, panel));
        auto* value = new QLabel(QStringLiteral("0"), panel);
        value->setObjectName(QString::fromLatin1(objectName));
        row->addWidget(value);
        return value;
    };
    m_counters.checked = counter("Checked", "LabelCheckedExport");
    m_counters.exported = counter("Exported", "LabelSucessoExported");
    m_counters.errors = counter("Errors", "LabelErrosExported");
    m_counters.pictures = counter("Pictures", "LabelFotosExported");
    m_counters.repeated = counter("Repeated", "LabelFotosRepetidos");
    row->addStretch(1);
    panel->hide();
    return panel;
}

QWidget* InternetPage::buildEmailTab()
{
    auto* tab = new QWidget(this);
    auto* grid = new QGridLayout(tab);
    grid->addWidget(label("Mail Box", tab), 0, 0);
    m_mailBoxes = new QComboBox(tab);
    m_mailBoxes->setObjectName(QStringLiteral("ComboBoxMailBoxes"));
    m_mailBoxes->setProperty("tag",
                             1); // its items follow the language; the requests name them in English
    // Items are added in the order of MailBoxes, so ListMailbox can use the current index to look
    // up the untranslated name; translation changes only the captions shown.
    for (const char* box : MailBoxes)
        m_mailBoxes->addItem(TranslateText(QString::fromLatin1(box)));
    // Each change of index lists the chosen box again, including the reset to index 0 in Logout,
    // which only clears the list.
    connect(m_mailBoxes, &QComboBox::currentIndexChanged, this, &InternetPage::ListMailbox);
    grid->addWidget(m_mailBoxes, 0, 1);
    grid->addWidget(label("E-mails", tab), 0, 2);
    m_mailCount = new QLabel(tab);
    m_mailCount->setObjectName(QStringLiteral("LabelNumberOfEmails"));
    grid->addWidget(m_mailCount, 0, 3);
    grid->addWidget(m_mails = listBox("ListBoxEmailsFromVeltrano", tab), 1, 0, 1, 4);
    connect(m_mails, &QListWidget::itemClicked, this, &InternetPage::OpenMailMessage);
    m_mailAddress = label("E-mail address", tab, "LabelVeltranoEmailAddress");
    grid->addWidget(m_mailAddress, 2, 0, 1, 4);
    grid->addWidget(label("Send pictures from your phone to this e-mail address, then find them "
                          "on the Internet or on your desktop.",
                          tab),
                    3, 0, 1, 4);
    QPushButton* instructions = TranslatedButton(
        "BitBtnInstrucoesOutlook",
        "Instructions on how to create an account in your e-mail client (Outlook, etc.)", tab);
    connect(instructions, &QPushButton::clicked, this, &InternetPage::BitBtnInstrucoesOutlookClick);
    grid->addWidget(instructions, 4, 0, 1, 4, Qt::AlignLeft);
    grid->addWidget(buildWebInterfaceText(tab), 5, 0, 1, 4);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return tab;
}

QWidget* InternetPage::buildWebInterfaceText(QWidget* parent)
{
    // Each line is preceded by an empty one; the web host is added last and is not translated.
    QStringList lines;
    for (const char* line : {"You can also access your e-mail,", "photo albums, agenda and",
                             "contacts with a web Interface at "})
        lines << QString() << TranslateText(QString::fromUtf8(line));
    lines << QString() << m_client.settings().webHost;
    QTextEdit* text = CentredText("RichEdit4", lines, parent);
    // The height is fixed at nine line spacings for the eight entries in lines.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 9);
    text->viewport()->setCursor(Qt::PointingHandCursor);
    // Mouse presses on a QTextEdit arrive at its viewport, so the filter and the pointing cursor
    // are set there rather than on the editor.
    text->viewport()->installEventFilter(this);
    m_webInterfaceText = text->viewport();
    return text;
}

bool InternetPage::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the web-interface text opens the site and is consumed, so it does not move the
    // cursor or start a selection; every other event goes to the base class.
    if (watched == m_webInterfaceText && event->type() == QEvent::MouseButtonPress) {
        openUrl(m_client.settings().webSiteUrl());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InternetPage::BitBtnInstrucoesOutlookClick()
{
    // The page name depends on whether the interface is in English.
    const QString page = InterfaceIsEnglish() ? QStringLiteral("outlookinstructions")
                                              : QStringLiteral("instrucoesoutlook");
    QUrl address = m_client.settings().webSiteUrl(page + QStringLiteral(".html"));
    // The name goes in encoded: whatever the user typed stays one value of one field.
    address.setQuery(QStringLiteral("h5=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(SimplifyName(m_user->text()))),
                     QUrl::StrictMode);
    openUrl(address);
}

QWidget* InternetPage::buildFoldersTab()
{
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    column->addWidget(label("Folders in Veltrano", tab));
    column->addWidget(m_folders = listBox("ListBoxFoldersInVeltrano", tab), 1);
    return tab;
}

QWidget* InternetPage::buildPasswordTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet6"));
    auto* grid = new QGridLayout(tab);
    grid->addWidget(label("Old Password", tab), 0, 0);
    grid->addWidget(m_oldPassword = edit("EditOldPassword", tab, true), 0, 1);
    grid->addWidget(label("New Password", tab), 1, 0);
    grid->addWidget(m_newPassword = edit("EditNewPassword", tab, true), 1, 1);
    grid->addWidget(label("Confirm Password", tab), 2, 0);
    grid->addWidget(m_confirmPassword = edit("EditConfirmPassword", tab, true), 2, 1);
    connect(m_confirmPassword, &QLineEdit::returnPressed, this, &InternetPage::ChangePassword);
    QPushButton* replace = TranslatedButton("BitBtn12", "Replace old password", tab);
    connect(replace, &QPushButton::clicked, this, &InternetPage::ChangePassword);
    grid->addWidget(replace, 3, 1, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

QString InternetPage::userName() const
{
    return m_user->text();
}

void InternetPage::setUserName(const QString& name)
{
    m_user->setText(name);
}

void InternetPage::setCredentials(const QString& user, const QString& password)
{
    m_user->setText(user);
    m_password->setText(password);
}

QString InternetPage::password() const
{
    return m_password->text();
}

// The text is translated before it is shown; without a prompter the call does nothing.
void InternetPage::message(const char* text)
{
    if (m_prompter)
        m_prompter->confirmation(TranslateText(QString::fromUtf8(text)));
}

// Slots 0 to 2 hold the command, the user name and the password exactly as typed; callers fill any
// further slots they need.
ServiceFields InternetPage::accountFields(const QString& command) const
{
    ServiceFields fields;
    fields[0] = command;
    fields[1] = userName();
    fields[2] = password();
    return fields;
}

void InternetPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus goes to a login field only while logged out; once logged in, showing the page leaves
    // focus where it is.
    if (!m_loggedIn)
        focusLoginEdit();
}

void InternetPage::focusLoginEdit()
{
    // A blank or whitespace-only user name focuses the user field; otherwise the password field
    // gets focus.
    if (userName().trimmed().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

bool InternetPage::EnsureServiceLogin()
{
    // The login window runs only when logged out and one has been set; the result is m_loggedIn as
    // it stands afterwards, so false comes back when no window exists.
    if (!m_loggedIn && m_loginWindow)
        m_loginWindow->exec();
    return m_loggedIn;
}

void InternetPage::Login()
{
    ServiceFields fields = accountFields(QStringLiteral("LOGIN"));
    // The login request also carries a fixed value in slot 7.
    fields[7] = QStringLiteral("DO NOT GENERATE MENU");
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    // A request that did not get through changes nothing on the page.
    if (!answer.ok)
        return;
    // Only an answer containing "Login failed" counts as a refusal; any other answer that arrives
    // counts as a successful login.
    if (answer.text.contains(QLatin1String("Login failed"))) {
        message("User name and password are not valid. Wait 10 seconds and try again.");
        m_password->clear();
        m_password->setFocus();
        return;
    }
    EnterLoggedInState();
}

void InternetPage::EnterLoggedInState()
{
    ProgramState::LastAction = QStringLiteral("User is Logged in");
    m_loggedIn = true;
    m_panelLogin->hide();
    m_loggedInPages->show();
    // Painted at once so the tabs appear before RefreshOnlineLists blocks on its server request.
    m_loggedInPages->repaint();
    m_logout->show();
    m_mailAddress->setText(AccountEmailAddress(userName(), m_client.settings().domain));
    RefreshOnlineLists();
}

// Logging out sends nothing to the server; it hides the tabs, forgets the password and clears
// every online list, but keeps the user name.
void InternetPage::Logout()
{
    ProgramState::LastAction = QStringLiteral("User is Logged out");
    m_loggedIn = false;
    m_loggedInPages->hide();
    m_logout->hide();
    m_panelLogin->show();
    m_password->clear();
    m_groupContacts->clear();
    m_folders->clear();
    m_groups->clear();
    m_mails->clear();
    // If the index was not already 0, the index-changed connection runs ListMailbox, which clears
    // the mail list and the count.
    m_mailBoxes->setCurrentIndex(0);
}

void InternetPage::NewUser()
{
    if (!m_newUserWindow)
        return;
    QString name, newPassword;
    // run fills in the name and password on success; the page then enters the logged-in state
    // without sending a LOGIN request.
    if (!m_newUserWindow->run(m_client, name, newPassword))
        return;
    m_user->setText(name);
    m_password->setText(newPassword);
    EnterLoggedInState();
}

void InternetPage::ForgotPassword()
{
    if (userName().trimmed().isEmpty()) {
        message("Input the user name");
        m_user->setFocus();
        return;
    }
    ServiceFields fields;
    fields[0] = QStringLiteral("Send Password by Mail");
    // Unlike the account requests, only the user name is sent, in slot 4, and no password goes
    // with it.
    fields[4] = userName();
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return;
    // Matching is done on an upper-cased copy, so the answer's case does not matter; "NO EMAIL" is
    // checked first, and any other answer is reported as a password sent.
    const QString upper = answer.text.toUpper();
    if (upper.contains(QLatin1String("NO EMAIL")))
        message("The e-mail address was not found");
    else if (upper.contains(QLatin1String("NO PASSWORD")))
        message("No password was found");
    else
        message("The password was sent to you by e-mail.");
}

void InternetPage::ChangePassword()
{
    ServiceFields fields = accountFields(QStringLiteral("CHANGEPASSWORD"));
    // Slots 6 to 8 carry the old, new and confirmation passwords as typed; this code sends them
    // without comparing them itself.
    fields[6] = m_oldPassword->text();
    fields[7] = m_newPassword->text();
    fields[8] = m_confirmPassword->text();
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (answer.ok) {
        const PasswordChangeAnswer result = readPasswordChangeAnswer(answer.text);
        if (result.changed) {
            // The stored login password takes the new value, so later requests authenticate with
            // it; this has to happen before the fields below are cleared.
            m_password->setText(m_newPassword->text());
            message("SUCCESS: password changed.");
        } else if (m_prompter) {
            m_prompter->confirmation(TranslateText(result.message));
        }
    }
    // The three fields are emptied whatever happened, including a failed request, and the cursor
    // returns to the first one.
    m_oldPassword->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    m_oldPassword->setFocus();
}

void InternetPage::RefreshOnlineLists()
{
    ServiceFields fields = accountFields(QStringLiteral("GET FOLDERS LIST"));
    // Slot 3 carries "HTML", as in the other list requests.
    fields[3] = QStringLiteral("HTML");
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (answer.ok)
        FillOnlineLists(answer.text);
}

void InternetPage::FillOnlineLists(const QString& answer)
{
    // The contacts list is cleared as well, because the group it belonged to may no longer be
    // listed.
    m_groupContacts->clear();
    m_folders->clear();
    m_groups->clear();
    const OnlineFolders lists = readOnlineFolders(answer);
    const auto fill = [](QListWidget* list, const QList<OnlineFolders::Item>& items) {
        for (const OnlineFolders::Item& item : items) {
            auto* row = new QListWidgetItem(item.name, list);
            // Each row keeps its server id under Qt::UserRole, next to the displayed name.
            row->setData(Qt::UserRole, item.id);
        }
    };
    fill(m_groups, lists.groups);
    fill(m_folders, lists.folders);
}

QString InternetPage::selectedGroupName() const
{
    const QListWidgetItem* item = m_groups->currentItem();
    // A current item can exist without being selected; in that case the name is empty, as if
    // nothing were chosen.
    return item && item->isSelected() ? item->text() : QString();
}

void InternetPage::CreateOnlineGroup()
{
    // Needs both a successful login and an input function; if either is missing, nothing happens.
    if (!EnsureServiceLogin() || !inputText)
        return;
    QString name;
    if (!inputText(TranslateText(QStringLiteral("Input the Group name")), name))
        return;
    if (name.isEmpty()) {
        message("Input the Group Name");
        return;
    }
    // The duplicate check is case-insensitive and uses the names now shown, so "friends" is
    // rejected when "Friends" is listed.
    for (int i = 0; i < m_groups->count(); ++i) {
        if (m_groups->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            message("That Group name aready exists");
            return;
        }
    }
    ServiceFields fields = accountFields(QStringLiteral("NEW DATA"));
    fields[3] = QStringLiteral("HTML");
    fields[5] = QStringLiteral("Folder");
    // The group is created as a folder under "contacts/", so a group named "Work" is sent as
    // "contacts/Work".
    fields[6] = QStringLiteral("contacts/") + name;
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return;
    // The answer already carries the new lists, so they are filled without a second request, and
    // the new group is selected if it is listed under exactly the typed name.
    FillOnlineLists(answer.text);
    const QList<QListWidgetItem*> found = m_groups->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        m_groups->setCurrentItem(found.first());
    ProgramState::LastAction = QStringLiteral("New group created");
}

void InternetPage::ShowOnlineGroupLocally()
{
    const QString group = selectedGroupName();
    if (group.isEmpty()) {
        message("No group selected");
        return;
    }
    // The local folder name comes from OnlineGroupFolder, using the user name and the selected
    // group.
    emit localGroupWanted(OnlineGroupFolder(userName(), group));
}

void InternetPage::ListMailbox()
{
    m_mails->clear();
    m_mailCount->clear();
    const int box = m_mailBoxes->currentIndex();
    // Index 0 is the "none" entry, so choosing it, or having no index at all, only clears the
    // list.
    if (box <= 0)
        return;
    m_mailCount->setText(TranslateText(QStringLiteral("Downloading...")));
    // Painted at once so "Downloading..." is visible while the request blocks.
    m_mailCount->repaint();
    ServiceFields fields = accountFields(QStringLiteral("FETCH LIST OF OBJECTS"));
    fields[3] = QStringLiteral("HTML");
    fields[4] = QStringLiteral("MailSMTP");
    // The box is named in English from MailBoxes, for example index 2 sends "Inbox" whatever
    // caption is shown.
    fields[5] = QString::fromLatin1(MailBoxes[box]);
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok) {
        m_mailCount->setText(TranslateText(QStringLiteral("Error")));
        return;
    }
    // Starts at "0" so an empty box shows a count, then the count is updated after each added row.
    m_mailCount->setText(QStringLiteral("0"));
    for (const ServiceEntry& entry : ParseServiceList(answer.text)) {
        auto* row = new QListWidgetItem(entry.display, m_mails);
        row->setData(Qt::UserRole, entry.uid());
        m_mailCount->setText(QString::number(m_mails->count()));
    }
}

void InternetPage::OpenMailMessage()
{
    const QListWidgetItem* item = m_mails->currentItem();
    if (!item)
        return;
    // The message opens in the browser on the web host over HTTPS; QUrlQuery encodes the user name
    // and the uid stored with the row.
    QUrl address(QStringLiteral("https://") + m_client.settings().webHost +
                 QStringLiteral("/dllfunctionasp.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("h1"), QStringLiteral("ACT UID"));
    query.addQueryItem(QStringLiteral("h2"), SimplifyName(userName()));
    query.addQueryItem(QStringLiteral("h11"), item->data(Qt::UserRole).toString());
    address.setQuery(query);
    openUrl(address);
}

// The names come back in list order, with nothing selected or filtered out.
QStringList InternetPage::onlineGroupNames() const
{
    QStringList names;
    for (int i = 0; i < m_groups->count(); ++i)
        names << m_groups->item(i)->text();
    return names;
}
