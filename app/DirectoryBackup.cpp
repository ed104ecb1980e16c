/*
 * Copies every file in the data directory to the backup directory named in the settings and also
 * to the program's default backup directory when the two differ. Once start-up is over, it closes
 * the tables before copying and reopens them afterwards, then resets the save counter and records
 * the day of the backup.
 */
#include "DirectoryBackup.h"

#include "Clock.h"
#include "ContactTables.h"
#include "CopyFiles.h"
#include "DayNumber.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"

#include <QDir>

namespace {

QString withoutTrailingSlash(QString directory)
{
    // Strips trailing separators: "/data/backup//" becomes "/data/backup", while a lone "/" is
    // kept.
    while (directory.size() > 1 && (directory.endsWith(u'/') || directory.endsWith(u'\\')))
        directory.chop(1);
    return directory;
}

} // namespace

DirectoryBackup::DirectoryBackup(ContactTables& tables, const Clock& clock)
    : m_tables(tables), m_clock(clock)
{
}

void DirectoryBackup::BackUp(VeltranoSettings& settings)
{
    const QString source = ProgramDirectory::dataDirectory();
    const QString target = withoutTrailingSlash(settings.backupDirectory);
    const QString ownBackup = withoutTrailingSlash(ProgramDirectory::defaultBackupDirectory());
    // A backup directory that is the data directory itself (ignoring case and path noise) is never
    // copied onto itself.
    if (QDir::cleanPath(source).compare(QDir::cleanPath(target), Qt::CaseInsensitive) == 0)
        return;
    // During start-up the tables are not open yet: they are neither closed nor reopened, and the
    // save counter and backup day are left unchanged.
    const bool tablesOpen = !ProgramState::StartupInProgress;
    if (tablesOpen)
        m_tables.closeAll();
    QDir().mkpath(target);
    CopyFiles(source + QStringLiteral("/*"), target);
    if (QDir::cleanPath(target).compare(QDir::cleanPath(ownBackup), Qt::CaseInsensitive) != 0) {
        QDir().mkpath(ownBackup);
        CopyFiles(source + QStringLiteral("/*"), ownBackup);
    }
    if (tablesOpen) {
        try {
            m_tables.openContactTables();
            m_tables.openPeopleTables();
        } catch (const TableError&) {
            // The files were just written by these tables; if one will not open again, the
            // copies are still good and the next start reports the file.
        }
        settings.saveCounter = 0;
        settings.lastBackup = DayNumber::fromDateTime(m_clock.now());
    }
}
