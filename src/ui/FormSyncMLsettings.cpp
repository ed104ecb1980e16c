/*
 * Shows what a phone or PDA needs to synchronize with the service's SyncML server: the URL, the
 * user, and fixed hints for the password and database, all read-only. setServerAddress stores the
 * address as plain http and clears the secure box; checking the box afterwards swaps the scheme in
 * the URL shown. showFor puts the user in and brings the window up. The support label opens a
 * message to the support address in the mail client.
 */
#include "FormSyncMLsettings.h"

#include "ClickableLabel.h"
#include "MailClientCompose.h"
#include "ProgramAddresses.h"
#include "TranslateText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QLineEdit* readOnlyEdit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TFormSyncMLsettings::TFormSyncMLsettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSyncMLsettings"));
    setWindowTitle(TranslateText(QStringLiteral("SyncML wireless settings")));
    auto* grid = new QGridLayout(this);
    auto* banner = new QPlainTextEdit(this);
    QStringList lines;
    // Empty entries are not passed to TranslateText; they become the banner's blank lines.
    for (const char* line : {"", "These are the settings for your device, phone or PDA,",
                             " to synchronize with the Veltrano SyncML Server.", "",
                             "Go to the SyncML account settings", "", "and set the following parameters:"})
        lines << (*line ? TranslateText(QString::fromUtf8(line)) : QString());
    banner->setPlainText(lines.join(QLatin1Char('\n')));
    // Disabled, so the text is only read and cannot be focused or edited.
    banner->setEnabled(false);
    grid->addWidget(banner, 0, 0, 1, 2);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Sync server URL:")), this), 1, 0);
    grid->addWidget(m_host = readOnlyEdit("EditSyncMLhostSettings", {}, this), 1, 1);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Username:")), this), 2, 0);
    grid->addWidget(m_user = readOnlyEdit("EditUsernameSettings", {}, this), 2, 1);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Password")), this), 3, 0);
    // The field holds a translated hint, not a password.
    grid->addWidget(readOnlyEdit("EditPasswordSettings", TranslateText(QStringLiteral("Your Veltrano password")), this), 3, 1);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Contacts Database")), this), 4, 0);
    grid->addWidget(readOnlyEdit("EditDatabaseSettings", QStringLiteral("All"), this), 4, 1);
    m_secure = new QCheckBox(TranslateText(QStringLiteral("My device supports secure access")), this);
    m_secure->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(m_secure, 5, 0, 1, 2);
    auto* support = new ClickableLabel(this);
    support->setText(TranslateText(QStringLiteral(
        "For any problem, please write to Veltrano support (NOTE:devices with SyncML 1.1 work better)")));
    support->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    support->setObjectName(QStringLiteral("LabelSupport"));
    support->setCursor(Qt::PointingHandCursor);
    support->setWordWrap(true);
    connect(support, &ClickableLabel::clicked, this, &TFormSyncMLsettings::writeToSupport);
    grid->addWidget(support, 6, 0, 1, 2);

    connect(m_secure, &QCheckBox::toggled, this, [this](bool secure) {
        QString address = m_host->text();
        if (secure)
            address.replace(QStringLiteral("http://"), QStringLiteral("https://"));
        else
            address.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        m_host->setText(address);
    });
}

void TFormSyncMLsettings::writeToSupport()
{
    // The subject, recipient address and recipient name are fixed; the remaining arguments are
    // empty.
    SendMailThroughMailClient(QStringLiteral("Problems accessing Veltrano SyncML server with..."),
                              {}, {}, {ProgramAddresses::SyncMLSupportAddress},
                              {QStringLiteral("Veltrano SyncML Master")}, {}, {}, m_prompter);
}

void TFormSyncMLsettings::setServerAddress(const QString& address)
{
    QString plain = address;
    // An https address is turned into plain http so that it matches the secure box, which is
    // cleared next; if the box was already clear, toggled is not emitted and the text stays as
    // stored here.
    plain.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    m_host->setText(plain);
    m_secure->setChecked(false);
}

void TFormSyncMLsettings::showFor(const QString& serviceUser)
{
    // Only the user is set on each call; the URL and the secure box keep their last values.
    m_user->setText(serviceUser);
    show();
    raise();
    activateWindow();
}
