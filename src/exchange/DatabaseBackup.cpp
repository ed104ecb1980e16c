/*
 * Runs backups and restores of the data directory, either by copying the files directly or, for a
 * backup made while the program runs, through an OnlineBackup thread. A running backup's state
 * lives in m_running. Its end is posted back to this object's thread with queued calls, which
 * reach finishOnlineBackup. waitForFinished can also reach it synchronously. Because
 * finishOnlineBackup moves m_running out first, only the first of these paths does the
 * bookkeeping. Restores and start-up backups copy with CopyMatchingFiles on the calling thread. A
 * restore closes the four tables, copies, reopens them, rebuilds the indexes and reports.
 */
#include "DatabaseBackup.h"

#include "Clock.h"
#include "ContactTables.h"
#include "CopyDirectory.h"
#include "DayNumber.h"
#include "ExchangeLog.h"
#include "OnlineBackup.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "ProgressWindow.h"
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

// A backup running on its own thread, and what its end needs.
struct DatabaseBackup::Running {
    // Owns the copying thread's object; the progress function and finishOnlineBackup reach it
    // through this pointer.
    std::unique_ptr<OnlineBackup> copy;
    VeltranoSettings& settings;
    // The save counter when the backup started, subtracted at the end so that only later saves
    // remain counted.
    int savesBefore = 0;
};

DatabaseBackup::DatabaseBackup(ContactTables& tables, const Clock& clock, Prompter& prompter)
    : m_tables(tables), m_clock(clock), m_prompter(prompter)
{
}

DatabaseBackup::~DatabaseBackup() = default;

void DatabaseBackup::BackUp(VeltranoSettings& settings)
{
    run(Operation::Backup, settings);
    waitForFinished();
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
    // A backup still on its thread is finished first, so m_running never holds two backups and a
    // restore never copies under a running one.
    waitForFinished();
    const bool restore = operation == Operation::Restore;
    const QString operationName = restore ? QStringLiteral("Restore") : QStringLiteral("Backup");
    const QString data = ProgramDirectory::dataDirectory();
    const QString backup = DirectoryPath(settings.backupDirectory);
    const QString source = restore ? backup : data;
    const QString target = restore ? data : backup;
    // Copying a directory onto itself is refused before anything is made or closed.
    if (SameDirectory(source, target)) {
        m_prompter.confirmation(
            TranslateText(QStringLiteral("Backup folder is the same as the final folder")));
        return;
    }
    if (restore)
        QDir().mkpath(source);
    const bool startingUp = ProgramState::StartupInProgress;
    const QString ownBackup = DirectoryPath(ProgramDirectory::defaultBackupDirectory());
    if (!restore && !startingUp) {
        // The own backup directory is passed empty when the chosen target already is it, so the
        // same directory is not copied twice.
        startOnlineBackup(target, SameDirectory(target, ownBackup) ? QString() : ownBackup,
                          settings);
        // The process ends after a backup at close: it is waited for.
        if (ProgramState::ClosingInProgress)
            waitForFinished();
        return;
    }
    if (!startingUp)
        closeTables();
    // A backup directory that does not exist yet is made, so that the backup is not lost.
    QDir().mkpath(target);
    // At start-up the tables are not open yet, so they are copied without being closed.
    bool complete = copy(source, target, operationName);
    // copy is called before the && is evaluated, so the second copy runs even when the first
    // failed; the result is complete only when both copies were.
    if (!restore && !SameDirectory(target, ownBackup)) {
        QDir().mkpath(ownBackup);
        complete = copy(source, ownBackup, operationName) && complete;
    }
    // A start-up run neither reopens tables nor shows a message.
    if (startingUp)
        return;
    // Only a restore comes this far.
    if (reopenTables() && RebuildIndexes)
        RebuildIndexes();
    report(complete, operationName);
}

void DatabaseBackup::report(bool complete, const QString& operationName)
{
    if (!complete) {
        // A copy that left files behind is not a backup to rely on: the period goes on.
        m_prompter.error(TranslateText(
            QStringLiteral("Not every file could be copied. Check that there is space and that the "
                           "directory is writable.")));
        return;
    }
    if (!ProgramState::ClosingInProgress)
        m_prompter.confirmation(TranslateText(operationName + QStringLiteral(" completed")));
}

void DatabaseBackup::finishBackup(bool complete, VeltranoSettings& settings, int savesBefore)
{
    // For example, savesBefore 7 and a counter of 9 at the end leave 2; qMax keeps the counter at
    // 0 when it dropped below savesBefore in the meantime.
    if (complete) {
        // Saves made while the backup ran are not in it: they still count.
        settings.saveCounter = qMax(0, settings.saveCounter - savesBefore);
        settings.lastBackup = DayNumber::fromDateTime(m_clock.now());
    }
    // The failure message is shown even while closing; the completion message is not.
    report(complete, QStringLiteral("Backup"));
}

void DatabaseBackup::startOnlineBackup(const QString& target, const QString& ownBackup,
                                       VeltranoSettings& settings)
{
    QStringList targets{target};
    if (!ownBackup.isEmpty())
        targets << ownBackup;
    // A backup directory that does not exist yet is made, so that the backup is not lost.
    for (const QString& directory : std::as_const(targets))
        QDir().mkpath(directory);
    std::unique_ptr<OnlineBackup> copy;
    try {
        copy = std::make_unique<OnlineBackup>(ProgramDirectory::dataDirectory(), targets);
    } catch (const TableError& error) {
        qCWarning(lcExchange).noquote() << "Backup: the tables cannot be read:" << error.message();
        // No backup ran, so this only reports the failure; the counter argument is unused when
        // complete is false.
        finishBackup(false, settings, settings.saveCounter);
        return;
    }
    // Set before the thread starts, so the progress function and the queued calls find it, and
    // isRunning is true from here on.
    m_running.reset(new Running{std::move(copy), settings, settings.saveCounter});
    if (progress) {
        progress->setMessage(copyCaption(QStringLiteral("Backup"), target));
        progress->setCancelVisible(false);
        // The raw pointer stays valid while it is used: finishOnlineBackup closes the progress
        // before the Running object is destroyed.
        progress->setProgressFunction([copy = m_running->copy.get()] { return copy->percent(); });
        progress->showProgress();
    }
    // The copying thread reports to this object's thread.
    m_running->copy->start(
        [this](const QString& directory) {
            // The directory callback runs on the copying thread; the queued call moves the message
            // update onto this object's thread.
            QMetaObject::invokeMethod(
                this,
                [this, directory] {
                    // A queued update that arrives after the backup finished finds m_running empty
                    // and is dropped.
                    if (m_running && progress)
                        progress->setMessage(copyCaption(QStringLiteral("Backup"), directory));
                },
                Qt::QueuedConnection);
        },
        [this] {
            // When waitForFinished has already ended the backup, this queued call finds m_running
            // empty and returns.
            QMetaObject::invokeMethod(
                this, [this] { finishOnlineBackup(); }, Qt::QueuedConnection);
        });
}

void DatabaseBackup::waitForFinished()
{
    if (m_running)
        finishOnlineBackup();
}

void DatabaseBackup::finishOnlineBackup()
{
    if (!m_running)
        return; // already finished by waitForFinished
    // Moving it out makes isRunning false at once and turns any later call into a no-op. The
    // Running object is destroyed when this function returns.
    const std::unique_ptr<Running> running = std::move(m_running);
    // Blocks until the copying thread ends, so the failures read below are final.
    running->copy->wait();
    if (progress)
        progress->closeProgress();
    finishBackup(running->copy->failures().isEmpty(), running->settings, running->savesBefore);
    // Emitted on both paths, also when waitForFinished ended the backup.
    emit finished();
}

bool DatabaseBackup::copy(const QString& source, const QString& target,
                          const QString& operationName)
{
    // Copies every file matching "*" in the source; complete is true only when each of them
    // arrived.
    return CopyMatchingFiles(QDir(source).filePath(QStringLiteral("*")), target,
                             copyCaption(operationName, target), progress)
        .complete();
}

QString DatabaseBackup::copyCaption(const QString& operationName, const QString& target)
{
    return operationName + QStringLiteral(" to ") + QDir::toNativeSeparators(target);
}

void DatabaseBackup::closeTables()
{
    // A restore overwrites these four tables' files, so all four are closed before the copy.
    m_tables.ClientDataSetPhotosPeople.close();
    m_tables.ClientDataSetPhotos.close();
    m_tables.ClientDataSetNamesGroups.close();
    m_tables.ClientDataSetPeople.close();
}

bool DatabaseBackup::reopenTables()
{
    try {
        // A TableError from any table stops the loop. Tables opened before it stay open, and false
        // keeps RebuildIndexes from running.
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
