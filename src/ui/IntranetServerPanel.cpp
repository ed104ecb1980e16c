/*
 * A settings panel that runs an intranet server over the saved contacts, with its on/off box,
 * port, password and listen address. On, off, port and password live in VeltranoSettings, while
 * the listen address has an INI file of its own in the program directory. Every change that needs
 * the server restarted goes through ApplyServerSettings, which checks the address and port, starts
 * or stops the server, shows any failure in red and sets the loopback test button's address. The
 * constructor builds the controls before restoreSettings, which applies the saved state, so the
 * server already runs on opening when it was left on.
 */
#include "IntranetServerPanel.h"

#include "IntranetServer.h"
#include "ProgramDirectory.h"
#include "SavedContacts.h"
#include "SettingsFile.h"
#include "TranslateText.h"
#include "UiLog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QUrl>

namespace {

// The listen address is kept in this file rather than in VeltranoSettings.
const QString AddressFileName = QStringLiteral("VeltranoIntranet.ini");
const QString AddressKey = QStringLiteral("ListenAddress");

QLabel* namedLabel(const char* objectName, const char* text, QWidget* parent)
{
    auto* label = new QLabel(TranslateText(QString::fromLatin1(text)), parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

QLineEdit* namedEdit(const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

QPushButton* addressButton(const char* objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

// A new QSettings on the file is made for each read or write.
QSettings addressFile()
{
    return QSettings(ProgramDirectory::filePath(AddressFileName), QSettings::IniFormat);
}

} // namespace

QString IntranetServerPanel::storedListenAddress()
{
    // When the key is missing, the address is AllInterfaces.
    return addressFile().value(AddressKey, AllInterfaces).toString();
}

bool IntranetServerPanel::storeListenAddress(const QString& address)
{
    QSettings file = addressFile();
    file.setValue(AddressKey, address);
    file.sync();
    // The write is synced at once, so a failure to save shows in the status and the caller can
    // report it.
    return file.status() == QSettings::NoError;
}

IntranetServerPanel::IntranetServerPanel(VeltranoSettings& settings, const Clock& clock,
                                         QWidget* parent)
    : QWidget(parent), m_settings(settings),
      m_contacts(std::make_unique<SavedContacts>(ProgramDirectory::dataDirectory())),
      m_server(std::make_unique<IntranetServer>(*m_contacts, clock))
{
    setObjectName(QStringLiteral("PanelIntranetServer"));
    buildControls();
    restoreSettings();
}

IntranetServerPanel::~IntranetServerPanel() = default;

void IntranetServerPanel::buildControls()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_enable = new QCheckBox(
        TranslateText(QStringLiteral("Active serving HTML and WML (WAP) pages")), this);
    m_enable->setObjectName(QStringLiteral("CheckBoxEnableServerFunctions"));
    // clicked comes from the user only, not from setChecked, so restoreSettings applies the
    // settings on its own.
    connect(m_enable, &QCheckBox::clicked, this, [this](bool checked) {
        m_settings.intranetServerOn = checked;
        ApplyServerSettings();
    });

    m_portLabel = namedLabel("Label10", "Port", this);
    m_port = namedEdit("EditPort", this);
    m_port->setMaximumWidth(70);
    // The filter lets a click in the port edit restart the server.
    m_port->installEventFilter(this);
    // Each keystroke is stored, but the server keeps its port until a click in the edit or the
    // next apply.
    connect(m_port, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.intranetPort = text; });
    auto* passwordLabel = namedLabel("Label20", "Password", this);
    m_password = namedEdit("EditPasswordHttpServer", this);
    m_password->setEchoMode(QLineEdit::Password);
    // Unlike the port, the password reaches the running server at once.
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_settings.intranetPassword = text;
        m_server->setPassword(text);
    });
    m_restartLabel =
        namedLabel("Label19", "When changing port you may have to restart this program", this);
    m_restartLabel->setWordWrap(true);
    m_testLabel = namedLabel("Label12", "Test with your local browser", this);
    m_localHost = addressButton("ButtonLocalHost", QStringLiteral("http://localhost"), this);
    m_localIp = addressButton("ButtonLocalIP", QStringLiteral("http://127.0.0.1"), this);
    for (QPushButton* button : {m_localHost, m_localIp})
        connect(button, &QPushButton::clicked, this,
                [this, button] { ButtonLocalHostClick(button); });
    m_addressLabel = namedLabel("LabelListenAddress", "Listen on address", this);
    m_address = namedEdit("EditListenAddress", this);
    // Filled before the connection below, so loading it triggers no save and no apply.
    m_address->setText(storedListenAddress());
    connect(m_address, &QLineEdit::editingFinished, this, [this] {
        // A save that fails is only logged; a server that is on is still applied with the new
        // address.
        if (!storeListenAddress(listenAddress()))
            qCWarning(lcUi) << "The listen address could not be kept in" << AddressFileName;
        if (m_enable->isChecked())
            ApplyServerSettings();
    });
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("LabelServerFailure"));
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_failure->hide();

    m_explanation = new QTextEdit(this);
    m_explanation->setObjectName(QStringLiteral("RichEditExplainServerFunctions"));
    m_explanation->setReadOnly(true);
    // Each line follows an empty one.
    QString explanation;
    // Each line is given a newline before and after, and chopped(1) drops the last one; for
    // example, lines "a" and "b" give "\na\n\nb".
    for (const QString& line :
         {TranslateText(QStringLiteral("WHY SHOULD YOU ACTIVATE THIS?")),
          TranslateText(QStringLiteral("To enable other devices, like your Palm,")),
          TranslateText(QStringLiteral("PocketPC or mobile phone, to access")),
          TranslateText(QStringLiteral("the photos that are in this Database.")),
          TranslateText(QStringLiteral("No security risks will exist."))})
        explanation += QLatin1Char('\n') + line + QLatin1Char('\n');
    m_explanation->setPlainText(explanation.chopped(1));

    grid->addWidget(m_enable, 0, 0, 1, 4);
    grid->addWidget(m_portLabel, 1, 0);
    grid->addWidget(m_port, 1, 1);
    grid->addWidget(passwordLabel, 1, 2);
    grid->addWidget(m_password, 1, 3);
    grid->addWidget(m_restartLabel, 2, 0, 1, 4);
    // The test buttons show the address with its port: a row of their own, below the label.
    grid->addWidget(m_testLabel, 3, 0, 1, 4);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_localHost);
    testRow->addWidget(m_localIp);
    testRow->addStretch(1);
    grid->addLayout(testRow, 4, 0, 1, 4);
    grid->addWidget(m_addressLabel, 5, 0, 1, 2);
    grid->addWidget(m_address, 5, 2, 1, 2);
    grid->addWidget(m_failure, 6, 0, 1, 4);
    grid->addWidget(m_explanation, 7, 0, 1, 4);
    grid->setColumnStretch(3, 1);
}

void IntranetServerPanel::restoreSettings()
{
    m_enable->setChecked(m_settings.intranetServerOn);
    m_port->setText(m_settings.intranetPort);
    m_password->setText(m_settings.intranetPassword);
    // The password reaches the server before ApplyServerSettings, so a server started there
    // already checks it.
    m_server->setPassword(m_settings.intranetPassword);
    ApplyServerSettings();
}

void IntranetServerPanel::ApplyServerSettings()
{
    const bool on = m_enable->isChecked();
    // The controls follow the box first, and an earlier failure is cleared before the new attempt.
    showServerState();
    m_failure->clear();
    m_failure->hide();
    if (!on) {
        m_server->stop();
        return;
    }
    const QString address = listenAddress();
    const int port = IntranetServer::portFromText(m_port->text());
    QString failure;
    // The address must parse as an IP address, and the port must fall from 0 to 65535; the server
    // is started only after both checks pass.
    if (QHostAddress(address).isNull())
        failure = TranslateText(QStringLiteral("The listen address is not an IP address:")) +
                  QLatin1Char(' ') + address;
    else if (port < 0 || port > 65535)
        failure = TranslateText(QStringLiteral("The port is not a number from 0 to 65535:")) +
                  QLatin1Char(' ') + m_port->text();
    else if (const QString reason = m_server->start(address, port); !reason.isEmpty())
        failure = TranslateText(QStringLiteral("The intranet server could not listen on port")) +
                  QStringLiteral(" %1 (%2).").arg(port).arg(reason);
    if (!failure.isEmpty()) {
        // The server is stopped on any failure, so none keeps running on earlier settings.
        m_server->stop();
        qCWarning(lcUi).noquote() << failure;
        m_failure->setText(failure);
        m_failure->show();
        return;
    }
    // A server on every interface is tried on the loopback address.
    const QHostAddress listening(address);
    QHostAddress shown = listening;
    if (listening == QHostAddress::AnyIPv4)
        shown = QHostAddress::LocalHost;
    else if (listening == QHostAddress::AnyIPv6)
        shown = QHostAddress::LocalHostIPv6;
    const QString host = shown.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + shown.toString() + QLatin1Char(']')
                             : shown.toString();
    m_localIp->setText(QStringLiteral("http://") + host);
}

void IntranetServerPanel::showServerState()
{
    const bool on = m_enable->isChecked();
    // The explanation shows only while the server is off; the failure label is not in this list
    // and keeps the state ApplyServerSettings gives it.
    m_explanation->setVisible(!on);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_portLabel, m_port, m_testLabel, m_localHost, m_localIp,
                                         m_password, m_restartLabel, m_addressLabel, m_address})
        control->setVisible(on);
}

void IntranetServerPanel::ButtonLocalHostClick(QPushButton* pressed)
{
    openInBrowser(pressed->text());
}

void IntranetServerPanel::openInBrowser(const QString& address)
{
    QString port = m_port->text().trimmed();
    if (port.isEmpty()) {
        port = QStringLiteral("80");
        m_port->setText(port);
    }
    const QUrl url(address + QLatin1Char(':') + port);
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcUi) << "The browser could not open" << url;
}

bool IntranetServerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the port edit restarts the server on the port it names.
    if (watched == m_port && event->type() == QEvent::MouseButtonRelease) {
        m_server->stop();
        ApplyServerSettings();
    }
    // The base result is returned, so the click still reaches the edit.
    return QWidget::eventFilter(watched, event);
}

QString IntranetServerPanel::listenAddress() const
{
    // An empty edit stands for AllInterfaces, matching the default in the address file.
    const QString address = m_address->text().trimmed();
    return address.isEmpty() ? AllInterfaces : address;
}
