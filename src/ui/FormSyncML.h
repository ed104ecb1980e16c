#pragma once

#include "SyncSession.h"
#include "SyncState.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

class Clock;
class ContactLifecycle;
class ContactTables;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
struct VeltranoSettings;

// The SyncML window: synchronizes the contacts with the maker's SyncML server or with one the
// user names, and reports the session.
class TFormSyncML : public QDialog, private SyncSessionView {
    Q_OBJECT

public:
    TFormSyncML(ContactTables& tables, ContactLifecycle& lifecycle, VeltranoSettings& settings,
                const Clock& clock, QWidget* parent = nullptr);
    ~TFormSyncML() override;

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    void setCaFile(const QString& path) { m_session.setCaFile(path); }

    struct ServiceAccount {
        QString user;
        QString password;
    };
    // The online service's login; none when the user is not logged in afterwards.
    std::function<std::optional<ServiceAccount>()> ensureServiceLogin;
    // The online contact groups, refreshed.
    std::function<QStringList()> onlineGroupNames;
    // The maker's SyncML server.
    QString serviceBaseUrl;

    // Shows the window with the optional server's settings as loaded.
    void showWindow();
    // Writes the state file when it changed; called as the program ends.
    void SaveSyncState();
    SyncSession& session() { return m_session; }

signals:
    void phoneSettingsWanted(const QString& serviceUser);

private:
    void SynchronizeWithServiceServer();
    void SynchronizeWithOptionalServer();
    void runSession(QPushButton* button);
    void applySecureRule();
    void rememberOptionalServer();
    // The edits of the optional server, which are remembered as the user leaves them.
    std::array<QLineEdit*, 4> optionalServerFields() const;

    // SyncSessionView
    void sessionStarted() override;
    void sessionEnded() override;
    void clearReport() override;
    void addReportLine(const QString& line) override;
    void showMessage(const QString& text) override;
    void focusField(const QString& field) override;
    void letEventsThrough() override;
    void secureUnchecked() override;

    VeltranoSettings& m_settings;
    Prompter* m_prompter = nullptr;
    SyncState m_state;
    SyncSession m_session;
    QTimer m_blink;
    QPushButton* m_runningButton = nullptr;
    QString m_runningCaption;
    QString m_bannerText;
    bool m_settingHost = false;

    QTextEdit* m_banner = nullptr;
    QLineEdit* m_serviceHost = nullptr;
    QPushButton* m_easyAccess = nullptr;
    QLabel* m_serviceUserLabel = nullptr;
    QLabel* m_servicePasswordLabel = nullptr;
    QLabel* m_databaseLabel = nullptr;
    QLineEdit* m_serviceUser = nullptr;
    QLineEdit* m_servicePassword = nullptr;
    QComboBox* m_database = nullptr;
    QPushButton* m_serviceSync = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_optionalDatabase = nullptr;
    QCheckBox* m_secure = nullptr;
    QPushButton* m_optionalSync = nullptr;
    QCheckBox* m_slowSync = nullptr;
    QPlainTextEdit* m_report = nullptr;
};
