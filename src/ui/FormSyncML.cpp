/*
 * Builds and drives the SyncML window, which runs one synchronization session either against the
 * service's own server, once the service login supplies a user and password, or against a server
 * the user types into the optional panel. Both sync buttons fill m_session.values and then pass
 * through runSession, which copies the item counter and device id from the settings into the
 * session, runs it, and writes them back. The session calls back through the SyncSessionView
 * overrides to show progress, report lines and messages, and the banner blinks while it works. The
 * optional server's four edits are copied into the settings as each is left, and the Secure box
 * and the host's http/https prefix are kept in step in both directions.
 */
#include "FormSyncML.h"

#include "ContactGroups.h"
#include "ContactLifecycle.h"
#include "Prompter.h"
#include "ProgramDirectory.h"
#include "SettingsFile.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The text is taken as UTF-8 and passed through TranslateText before it is shown.
QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(TranslateText(QString::fromUtf8(text)), parent);
}

// The object name lets the edit be found by name; password hides what is typed, and readOnly is
// used for the service panel's fields, which the program fills itself.
QLineEdit* edit(const char* name, QWidget* parent, bool password = false, bool readOnly = false)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setReadOnly(readOnly);
    if (password)
        line->setEchoMode(QLineEdit::Password);
    return line;
}

} // namespace

TFormSyncML::TFormSyncML(ContactTables& tables, ContactLifecycle& lifecycle,
                         VeltranoSettings& settings, const Clock& clock, QWidget* parent)
    : QDialog(parent), m_settings(settings),
      m_state(ProgramDirectory::filePath(SyncState::FileName)),
      m_session(tables, lifecycle, m_state, clock, *this)
{
    setObjectName(QStringLiteral("FormSyncML"));
    setWindowTitle(TranslateText(QStringLiteral("SyncML")));
    // The lambda holds a reference to the lifecycle passed in, so that object has to outlive this
    // window's session.
    m_session.rebuildIndexes = [&lifecycle] { lifecycle.RebuildIndexes(); };

    auto* grid = new QGridLayout(this);
    m_banner = new QTextEdit(this);
    m_banner->setObjectName(QStringLiteral("RichEdit1"));
    m_banner->setReadOnly(true);
    m_banner->setPlainText(TranslateText(QStringLiteral("Today, most mobile phones have SyncML capabilities.")) +
                           QLatin1Char('\n') +
                           TranslateText(QStringLiteral("Using it, your contact info will be up to date and safe! ")));
    m_banner->setFixedHeight(48);
    grid->addWidget(m_banner, 0, 0, 1, 2);

    auto* service = new QGroupBox(TranslateText(QStringLiteral("Veltrano SyncML server")), this);
    service->setObjectName(QStringLiteral("Panel2"));
    auto* serviceGrid = new QGridLayout(service);
    serviceGrid->addWidget(label("Host", service), 0, 0);
    serviceGrid->addWidget(m_serviceHost = edit("Edit6", service, false, true), 0, 1);
    m_easyAccess = TranslatedButton("BitBtn3", "Easy access!", service);
    serviceGrid->addWidget(m_easyAccess, 1, 1);
    serviceGrid->addWidget(m_serviceUserLabel = label("User", service), 2, 0);
    serviceGrid->addWidget(m_serviceUser = edit("Edit5", service, false, true), 2, 1);
    serviceGrid->addWidget(m_servicePasswordLabel = label("Password", service), 3, 0);
    serviceGrid->addWidget(m_servicePassword = edit("Edit7", service, true, true), 3, 1);
    serviceGrid->addWidget(m_databaseLabel = label("Database", service), 4, 0);
    m_database = new QComboBox(service);
    m_database->setObjectName(QStringLiteral("ComboBoxDabaseName"));
    serviceGrid->addWidget(m_database, 4, 1);
    m_serviceSync = TranslatedButton("BitBtn2", "Synchronize", service);
    serviceGrid->addWidget(m_serviceSync, 5, 1);
    // The service panel starts with only the host and the "Easy access!" button; the login fields
    // and the database choice appear once SynchronizeWithServiceServer has an account.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_serviceUserLabel, m_serviceUser, m_servicePasswordLabel,
                                                           m_servicePassword, m_databaseLabel, m_database})
        hidden->hide();
    grid->addWidget(service, 1, 0);

    auto* optional = new QGroupBox(TranslateText(QStringLiteral("Optional SyncML server")), this);
    optional->setObjectName(QStringLiteral("Panel1"));
    auto* optionalGrid = new QGridLayout(optional);
    optionalGrid->addWidget(label("Host", optional), 0, 0);
    optionalGrid->addWidget(m_host = edit("EditSyncMLhost", optional), 0, 1);
    optionalGrid->addWidget(label("User", optional), 1, 0);
    optionalGrid->addWidget(m_user = edit("EditSyncMLuser", optional), 1, 1);
    optionalGrid->addWidget(label("Password", optional), 2, 0);
    optionalGrid->addWidget(m_password = edit("EditSyncMLpassword", optional, true), 2, 1);
    optionalGrid->addWidget(label("Database", optional), 3, 0);
    optionalGrid->addWidget(m_optionalDatabase = edit("EditSyncMLdatabase", optional), 3, 1);
    m_secure = new QCheckBox(TranslateText(QStringLiteral("Secure")), optional);
    m_secure->setObjectName(QStringLiteral("CheckBoxSecureOptionalServer"));
    optionalGrid->addWidget(m_secure, 4, 0);
    m_optionalSync = TranslatedButton("BitBtn7", "Synchronize", optional);
    optionalGrid->addWidget(m_optionalSync, 4, 1);
    grid->addWidget(optional, 1, 1);

    m_slowSync = new QCheckBox(TranslateText(QStringLiteral("Slow-Sync")), this);
    m_slowSync->setObjectName(QStringLiteral("CheckBoxSlowSync"));
    grid->addWidget(m_slowSync, 2, 0);
    auto* phone = new QGroupBox(TranslateText(QStringLiteral("OTA - Over The Air")), this);
    auto* phoneRow = new QHBoxLayout(phone);
    QPushButton* phoneButton = TranslatedButton("BitBtn1", "Synchronize", phone);
    phoneRow->addWidget(phoneButton);
    grid->addWidget(phone, 2, 1);

    auto* reportPanel = new QGroupBox(QStringLiteral("Veltrano Contact Manager"), this);
    auto* reportColumn = new QVBoxLayout(reportPanel);
    m_report = new QPlainTextEdit(reportPanel);
    m_report->setObjectName(QStringLiteral("MemoSyncMLclient"));
    m_report->setReadOnly(true);
    m_report->setPlainText(TranslateText(QStringLiteral("Report")));
    reportColumn->addWidget(m_report);
    grid->addWidget(reportPanel, 3, 0, 1, 2);

    auto* note = new QTextEdit(this);
    note->setObjectName(QStringLiteral("RichEdit2"));
    note->setReadOnly(true);
    note->setPlainText(TranslateText(QStringLiteral(
        "The contacts you keep on Veltrano can also be reached with the WAP browser of your phone.")));
    note->setFixedHeight(40);
    grid->addWidget(note, 4, 0, 1, 2);


    // While a session runs, the banner is hidden and shown in turn every 500 ms; sessionEnded
    // stops the timer and shows the banner again.
    m_blink.setInterval(500);
    connect(&m_blink, &QTimer::timeout, this, [this] { m_banner->setVisible(!m_banner->isVisible()); });
    // Both buttons lead to the same method: a click while idle logs in and starts a session, and a
    // click while busy goes to RunSyncSession instead.
    connect(m_easyAccess, &QPushButton::clicked, this, &TFormSyncML::SynchronizeWithServiceServer);
    connect(m_serviceSync, &QPushButton::clicked, this, &TFormSyncML::SynchronizeWithServiceServer);
    connect(m_optionalSync, &QPushButton::clicked, this, &TFormSyncML::SynchronizeWithOptionalServer);
    // Asks for the service login only if the hook is set, and passes on the user, or an empty
    // string when there is no account.
    connect(phoneButton, &QPushButton::clicked, this, [this] {
        std::optional<ServiceAccount> account;
        if (ensureServiceLogin)
            account = ensureServiceLogin();
        emit phoneSettingsWanted(account ? account->user : QString());
    });
    // Only checking the box shows the warning; unchecking it says nothing.
    connect(m_slowSync, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            showMessage(TranslateText(QStringLiteral(
                "This option makes server and client exchange all data (not only the updates).")));
    });
    connect(m_secure, &QCheckBox::clicked, this, [this] { applySecureRule(); });
    // Typing sets Secure from whether the trimmed, lower-cased host begins with "https".
    // m_settingHost is true only while the box is set from the text, and during that time
    // applySecureRule returns without touching the host.
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_settingHost = true;
        m_secure->setChecked(text.trimmed().toLower().startsWith(QLatin1String("https")));
        m_settingHost = false;
    });
    // Leaving any one of the four edits, or pressing Enter in it, saves all four values to the
    // settings.
    for (QLineEdit* field : optionalServerFields())
        connect(field, &QLineEdit::editingFinished, this, &TFormSyncML::rememberOptionalServer);
    // The window is at least 640 by 520, larger if the layout needs more, and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(640, 520)));
}

// The same four edits are connected in the constructor and disconnected in the destructor.
std::array<QLineEdit*, 4> TFormSyncML::optionalServerFields() const
{
    return {m_host, m_user, m_password, m_optionalDatabase};
}

// Taking the window down takes the focus from its edits, whose "editing finished" must not
// reach a window already half destroyed.
TFormSyncML::~TFormSyncML()
{
    // Removes every connection from these edits to this window, not only editingFinished.
    for (QLineEdit* field : optionalServerFields())
        disconnect(field, nullptr, this, nullptr);
}

void TFormSyncML::showWindow()
{
    // The optional fields are reloaded from the settings only when no session runs and the window
    // is hidden, so what is on screen is kept when the window is already open or a session is
    // under way.
    if (!m_session.busy() && !isVisible()) {
        m_host->setText(m_settings.syncServer);
        m_user->setText(m_settings.syncUser);
        m_password->setText(m_settings.syncPassword);
        m_optionalDatabase->setText(m_settings.syncDatabase);
        m_secure->setChecked(m_settings.syncServer.trimmed().toLower().startsWith(QLatin1String("https")));
    }
    // Refreshed on every call, since serviceBaseUrl is a public field that can change between
    // calls.
    m_serviceHost->setText(serviceBaseUrl);
    show();
    raise();
    activateWindow();
}

void TFormSyncML::SaveSyncState()
{
    QString error;
    // A failed write is only logged; the caller gets no result.
    if (!m_state.SaveSyncState(&error))
        qCWarning(lcUi) << "The SyncML state file could not be written:" << error;
}

void TFormSyncML::rememberOptionalServer()
{
    // Copies the four edits into the settings as they stand, without checking or trimming them.
    m_settings.syncServer = m_host->text();
    m_settings.syncUser = m_user->text();
    m_settings.syncPassword = m_password->text();
    m_settings.syncDatabase = m_optionalDatabase->text();
}

void TFormSyncML::applySecureRule()
{
    if (m_settingHost)
        return;
    QString host = m_host->text();
    if (!host.trimmed().toLower().startsWith(QLatin1String("http")))
        host.prepend(QStringLiteral("http://"));
    if (m_secure->isChecked())
        host.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    else
        host.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    m_host->setText(host);
}

void TFormSyncML::SynchronizeWithServiceServer()
{
    // While a session is running (the button then reads "Stop"), the click is passed to
    // RunSyncSession rather than starting another session.
    if (m_session.busy()) {
        m_session.RunSyncSession();
        return;
    }
    std::optional<ServiceAccount> account;
    if (ensureServiceLogin)
        account = ensureServiceLogin();
    // With no account, either because the hook is unset or because the login gave none, no session
    // starts and nothing is shown; only a warning is logged.
    if (!account) {
        qCWarning(lcUi) << "SyncML with the service's server: not logged in";
        return;
    }
    m_serviceUser->setText(account->user);
    m_servicePassword->setText(account->password);
    m_easyAccess->hide();
    for (QWidget* shown : std::initializer_list<QWidget*>{m_serviceUserLabel, m_serviceUser, m_servicePasswordLabel,
                                                          m_servicePassword, m_databaseLabel, m_database})
        shown->show();
    // The list is rebuilt, as "All" followed by the online group names, only while it holds fewer
    // than two entries, so a later click keeps the user's choice. If no group names come back, it
    // stays at "All" alone and is rebuilt on the next click.
    if (m_database->count() < 2) {
        m_database->clear();
        m_database->addItem(QStringLiteral("All"));
        m_database->setCurrentIndex(0);
        if (onlineGroupNames)
            m_database->addItems(onlineGroupNames());
    }
    m_serviceHost->setText(serviceBaseUrl);
    SyncSessionValues& values = m_session.values;
    values.SessionOnServiceServer = true;
    values.SessionHost = serviceBaseUrl;
    values.SessionUser = m_serviceUser->text();
    values.SessionPassword = m_servicePassword->text();
    values.SessionDatabase = m_database->currentText();
    // The service's server is always reached on port 443.
    values.SessionPort = 443;
    // The group the session's contacts are shown in, and the one received contacts join.
    m_session.sessionGroup = values.SessionDatabase == QLatin1String("All") ? QString() : GroupValue(values.SessionDatabase);
    runSession(m_serviceSync);
}

void TFormSyncML::SynchronizeWithOptionalServer()
{
    if (m_session.busy()) {
        m_session.RunSyncSession();
        return;
    }
    // The host gets its scheme and the settings are saved before the values are read, so the
    // session uses the host exactly as the edit now shows it.
    applySecureRule();
    rememberOptionalServer();
    SyncSessionValues& values = m_session.values;
    values.SessionHost = m_host->text();
    values.SessionUser = m_user->text();
    values.SessionPassword = m_password->text();
    values.SessionDatabase = m_optionalDatabase->text();
    // The port follows the Secure box: 443 when it is checked, otherwise 80.
    values.SessionPort = m_secure->isChecked() ? 443 : 80;
    values.SessionOnServiceServer = false;
    m_session.sessionGroup = QString();
    runSession(m_optionalSync);
}

void TFormSyncML::runSession(QPushButton* button)
{
    // Set only for the length of RunSyncSession, so that sessionStarted and sessionEnded can swap
    // its caption to "Stop" and back; it is null again afterwards.
    m_runningButton = button;
    m_session.slowSyncChecked = m_slowSync->isChecked();
    // The item counter and device id are read from the settings before the run and written back
    // after it, so they carry over from one session to the next; the counter is stored back as an
    // int.
    m_session.values.ItemCounter = m_settings.itemCounter;
    m_session.values.DeviceId = m_settings.deviceId;
    m_session.RunSyncSession();
    m_settings.itemCounter = int(m_session.values.ItemCounter);
    m_settings.deviceId = m_session.values.DeviceId;
    m_runningButton = nullptr;
}

void TFormSyncML::sessionStarted()
{
    // The wait cursor set here is restored in sessionEnded, so each start must be paired with an
    // end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The banner text is kept so that sessionEnded can put it back.
    m_bannerText = m_banner->toPlainText();
    m_banner->setPlainText(TranslateText(QStringLiteral("Started SyncML operation. Please, wait...")));
    m_blink.start();
    if (m_runningButton) {
        m_runningCaption = m_runningButton->text();
        m_runningButton->setText(TranslateText(QStringLiteral("Stop")));
    }
    // Repaints at once so the new banner and caption show before the session's work begins.
    repaint();
}

void TFormSyncML::sessionEnded()
{
    if (m_runningButton)
        m_runningButton->setText(m_runningCaption);
    m_blink.stop();
    m_banner->setPlainText(m_bannerText);
    // The blink may have stopped while the banner was hidden, so it is shown explicitly.
    m_banner->show();
    QApplication::restoreOverrideCursor();
}

void TFormSyncML::clearReport()
{
    m_report->clear();
}

void TFormSyncML::addReportLine(const QString& line)
{
    m_report->appendPlainText(line);
}

void TFormSyncML::showMessage(const QString& text)
{
    // Without a prompter the message goes only to the log.
    if (m_prompter)
        m_prompter->confirmation(text);
    else
        qCWarning(lcUi).noquote() << "SyncML:" << text;
}

void TFormSyncML::focusField(const QString& field)
{
    // Any name other than "host", "user" or "password", including an empty one, puts the focus on
    // the database edit.
    if (field == QLatin1String("host"))
        m_host->setFocus();
    else if (field == QLatin1String("user"))
        m_user->setFocus();
    else if (field == QLatin1String("password"))
        m_password->setFocus();
    else
        m_optionalDatabase->setFocus();
}

void TFormSyncML::letEventsThrough()
{
    // Handles pending events, such as the blink timer and a click on "Stop", while the session
    // works inside RunSyncSession.
    QApplication::processEvents();
}

void TFormSyncML::secureUnchecked()
{
    // setChecked does not emit clicked, so the host text is not rewritten.
    m_secure->setChecked(false);
}
