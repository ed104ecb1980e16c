/*
 * Reads and writes the mail program's two paths, the address book and the message store, in an INI
 * file in the program directory.
 */
#include "MailClientSettings.h"

#include "ProgramDirectory.h"
#include "ShellLog.h"

#include <QSettings>

namespace {

const QString AddressBookKey = QStringLiteral("MailClient/AddressBook");
const QString MessageStoreKey = QStringLiteral("MailClient/MessageStore");

QString settingsPath()
{
    return ProgramDirectory::filePath(MailClientSettings::FileName);
}

} // namespace

MailClientSettings readMailClientSettings()
{
    const QSettings file(settingsPath(), QSettings::IniFormat);
    // Missing keys read as empty strings.
    return {file.value(AddressBookKey).toString(), file.value(MessageStoreKey).toString()};
}

bool writeMailClientSettings(const MailClientSettings& settings)
{
    QSettings file(settingsPath(), QSettings::IniFormat);
    file.setValue(AddressBookKey, settings.addressBookFile);
    file.setValue(MessageStoreKey, settings.messageStore);
    // Syncing writes the file now, so status() tells whether it could be written.
    file.sync();
    if (file.status() != QSettings::NoError) {
        qCWarning(lcShell) << "The mail program's settings could not be written to"
                           << settingsPath();
        return false;
    }
    return true;
}
