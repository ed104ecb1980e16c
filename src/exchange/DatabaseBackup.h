#pragma once

#include "SettingsFile.h"

#include <QString>
#include <functional>

class Clock;
class ContactTables;
class ProgressWindow;
class Prompter;

// Backup and restore of the data directory. A backup copies every file of the data directory
// into the backup directory and into the program's own "backup"; a restore copies the backup
// directory's files back. Outside start-up the four tables are closed around the copy, so
// their files are complete, and opened again afterwards.
class DatabaseBackup {
public:
    enum class Operation { Backup, Restore };

    DatabaseBackup(ContactTables& tables, const Clock& clock, Prompter& prompter);

    // Run after a restore, once the tables are open again.
    std::function<void()> RebuildIndexes;
    // Shows each copy's caption and progress; none in tests.
    ProgressWindow* progress = nullptr;

    // Backs up or restores, as `operation` says.
    void run(Operation operation, VeltranoSettings& settings);
    void BackUp(VeltranoSettings& settings);
    void Restore(VeltranoSettings& settings);

    // The main window's caption while an operation runs.
    static QString operationCaption(Operation operation);

private:
    bool copy(const QString& source, const QString& target, const QString& operationName);
    void closeTables();
    bool reopenTables();

    ContactTables& m_tables;
    const Clock& m_clock;
    Prompter& m_prompter;
};
