#pragma once

#include "SettingsFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Clock;
class ContactTables;
class ProgressWindow;
class Prompter;

// Backup and restore of the data directory. A backup copies every file of the data directory
// into the backup directory and into the program's own "backup"; a restore copies the backup
// directory's files back, with the four tables closed around the copy and opened again
// afterwards. A backup made while the program runs copies the tables as they stand when it
// starts, on a thread of its own, while the tables stay open and the window answers; during
// start-up, before the tables are open, the files are copied as they are.
class DatabaseBackup : public QObject {
    Q_OBJECT
public:
    enum class Operation { Backup, Restore };

    DatabaseBackup(ContactTables& tables, const Clock& clock, Prompter& prompter);
    ~DatabaseBackup() override; // waits for a running backup, which then ends unreported

    // Run after a restore, once the tables are open again.
    std::function<void()> RebuildIndexes;
    // Shows each copy's caption and progress; none in tests.
    ProgressWindow* progress = nullptr;

    // Backs up or restores, as `operation` says. A backup outside start-up and closing goes on
    // after this returns and tells its end by `finished`; anything else has ended on return.
    // A backup still running is waited for first. `settings` must outlive the backup.
    void run(Operation operation, VeltranoSettings& settings);
    // Both end before they return.
    void BackUp(VeltranoSettings& settings);
    void Restore(VeltranoSettings& settings);

    bool isRunning() const { return m_running != nullptr; }
    // Waits for a running backup and finishes it: bookkeeping and message.
    void waitForFinished();

    // The main window's caption while an operation runs.
    static QString operationCaption(Operation operation);

signals:
    // A backup that went on after run returned has ended, reported and booked.
    void finished();

private:
    struct Running;
    void startOnlineBackup(const QString& target, const QString& ownBackup,
                           VeltranoSettings& settings);
    // The end of a backup: the bookkeeping and the message, or the failure.
    void finishBackup(bool complete, VeltranoSettings& settings, int savesBefore);
    void finishOnlineBackup();
    // The completion message, or the message that not every file arrived.
    void report(bool complete, const QString& operationName);
    static QString copyCaption(const QString& operationName, const QString& target);
    bool copy(const QString& source, const QString& target, const QString& operationName);
    void closeTables();
    bool reopenTables();

    ContactTables& m_tables;
    const Clock& m_clock;
    Prompter& m_prompter;
    std::unique_ptr<Running> m_running;
};
