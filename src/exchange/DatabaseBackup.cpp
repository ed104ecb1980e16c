#include "DatabaseBackup.h"

#include "Clock.h"
#include "ContactTables.h"
#include "CopyDirectory.h"
#include "DayNumber.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "TranslateText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A table whose file is missing (people tables that never reached the disk) starts empty.
void openTable(Table& table)
{
    if (QFileInfo::exists(table.fileName()))
        table.open();
    else
        table.createDataSet();
}

} // namespace

DatabaseBackup::DatabaseBackup(ContactTables& tables, const Clock& clock, Prompter& prompter)
    : m_tables(tables), m_clock(clock), m_prompter(prompter)
{
}

void DatabaseBackup::BackUp(VeltranoSettings& settings)
{
    run(Operation::Backup, settings);
}

void DatabaseBackup::Restore(VeltranoSettings& settings)
{
    run(Operation::Restore, settings);
}

QString DatabaseBackup::operationCaption(Operation operation)
{
    return TranslateText(operation == Operation::Restore ? QStringLiteral("Restore operations")
                                                         : QStringLiteral("Backup operations"));
}

void DatabaseBackup::run(Operation operation, VeltranoSettings& settings)
{
    const bool restore = operation == Operation::Restore;
    const QString operationName = restore ? QStringLiteral("Restore") : QStringLiteral("Backup");
    const QString data = ProgramDirectory::dataDirectory();
    const QString backup = DirectoryPath(settings.backupDirectory);
    const QString source = restore ? backup : data;
    const QString target = restore ? data : backup;
    if (SameDirectory(source, target)) {
        m_prompter.confirmation(
            TranslateText(QStringLiteral("Backup folder is the same as the final folder")));
        return;
    }
    if (restore)
        QDir().mkpath(source);
    const bool startingUp = ProgramState::StartupInProgress;
    if (!startingUp)
        closeTables();
    // A backup directory that does not exist yet is made, so that the backup is not lost.
    QDir().mkpath(target);
    bool complete = copy(source, target, operationName);
    const QString ownBackup = DirectoryPath(ProgramDirectory::defaultBackupDirectory());
    if (!restore && !SameDirectory(target, ownBackup)) {
        QDir().mkpath(ownBackup);
        complete = copy(source, ownBackup, operationName) && complete;
    }
    if (startingUp)
        return;
    const bool reopened = reopenTables();
    if (restore && reopened && RebuildIndexes)
        RebuildIndexes();
    if (!complete) {
        // A copy that left files behind is not a backup to rely on: the period goes on.
        m_prompter.error(TranslateText(
            QStringLiteral("Not every file could be copied. Check that there is space and that the "
                           "directory is writable.")));
        return;
    }
    if (!restore) {
        settings.saveCounter = 0;
        settings.lastBackup = DayNumber::fromDateTime(m_clock.now());
    }
    if (!ProgramState::ClosingInProgress)
        m_prompter.confirmation(TranslateText(operationName + QStringLiteral(" completed")));
}

bool DatabaseBackup::copy(const QString& source, const QString& target,
                          const QString& operationName)
{
    const QString caption =
        operationName + QStringLiteral(" to ") + QDir::toNativeSeparators(target);
    return CopyMatchingFiles(QDir(source).filePath(QStringLiteral("*")), target, caption, progress)
        .complete();
}

void DatabaseBackup::closeTables()
{
    m_tables.ClientDataSetPhotosPeople.close();
    m_tables.ClientDataSetPhotos.close();
    m_tables.ClientDataSetNamesGroups.close();
    m_tables.ClientDataSetPeople.close();
}

bool DatabaseBackup::reopenTables()
{
    try {
        for (Table* table :
             {&m_tables.ClientDataSetPhotos, &m_tables.ClientDataSetPeople,
              &m_tables.ClientDataSetPhotosPeople, &m_tables.ClientDataSetNamesGroups})
            openTable(*table);
        return true;
    } catch (const TableError& error) {
        m_prompter.error(TranslateText(QStringLiteral("A table file cannot be opened:")) +
                         QLatin1Char('\n') + error.message());
        return false;
    }
}
