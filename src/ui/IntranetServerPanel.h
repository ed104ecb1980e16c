#pragma once

#include <QWidget>
#include <memory>

class Clock;
class IntranetServer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class SavedContacts;
struct VeltranoSettings;

// The intranet server's controls on the Setup page: switching it on and off, its port, its
// password, the address it listens on, the two buttons that open it in the desktop's browser
// and the explanation shown while it is off. The panel edits the main window's settings in
// place and owns the server.
class IntranetServerPanel : public QWidget {
    Q_OBJECT
public:
    // The address the server listens on unless the user chose another: every interface.
    static inline const QString AllInterfaces = QStringLiteral("0.0.0.0");

    // The listen address kept in the program directory, beside the settings file whose lines
    // are fixed; all interfaces when none was kept.
    static QString storedListenAddress();
    static bool storeListenAddress(const QString& address);

    IntranetServerPanel(VeltranoSettings& settings, const Clock& clock, QWidget* parent = nullptr);
    ~IntranetServerPanel() override;

    // Shows the settings as they were read, then starts or stops the server to match.
    void restoreSettings();
    // Shows the controls the check box calls for, then starts or stops the server on the port
    // the port edit names (80 when it names none). A port that cannot be listened on is
    // reported on the page; the check box stays checked.
    void ApplyServerSettings();
    // Either test button: opens its address in the desktop's browser.
    void ButtonLocalHostClick(QPushButton* pressed);

    const IntranetServer& server() const { return *m_server; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Opens the address with the port edit's port (80, written back, when it is empty).
    void openInBrowser(const QString& address);
    void showServerState();
    QString listenAddress() const;

    VeltranoSettings& m_settings;
    std::unique_ptr<SavedContacts> m_contacts;
    std::unique_ptr<IntranetServer> m_server;
    QCheckBox* m_enable = nullptr;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_restartLabel = nullptr;
    QLabel* m_testLabel = nullptr;
    QPushButton* m_localHost = nullptr;
    QPushButton* m_localIp = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_address = nullptr;
    QLabel* m_failure = nullptr;
    QTextEdit* m_explanation = nullptr;
};
