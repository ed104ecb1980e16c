// The backup of generated contacts while the program runs: the tables stay open, the copy goes
// on a thread of its own and the event loop keeps turning. Against the sqlite3 shell's
// ".backup" of the same table files, one after the other, in the same run.
#include "BenchSupport.h"
#include "Clock.h"
#include "ContactTables.h"
#include "DatabaseBackup.h"
#include "GeneratedContacts.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "SettingsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <sqlite3.h>

namespace {

// Keeps every error message so that measure can fail the run and print them; questions are
// answered no and file dialogs return no name.
class SilentPrompter : public Prompter {
public:
    QStringList errors;
    void confirmation(const QString&) override {}
    void information(const QString&) override {}
    void error(const QString& text) override { errors << text; }
    bool question(const QString&) override { return false; }
    QString fileName(const FileDialogRequest&) override { return {}; }
};

// Row count of the data table in one table file, or -1 when the file can't be opened or the count
// can't be read; the statement is finalized and the connection closed on every path.
qint64 rowsIn(const QString& path)
{
    sqlite3* db = nullptr;
    qint64 rows = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM data", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

int measure(const QString& generated)
{
    QTemporaryDir home;
    // The program's home is pointed at a throwaway directory before any ProgramDirectory lookup
    // below.
    qputenv("VELTRANO_HOME", home.path().toUtf8());
    // The program's data directory is the generated contacts' directory.
    if (!QFile::link(generated, ProgramDirectory::dataDirectory()))
        return 1;
    const QStringList tableFiles{ContactTables::PhotosFile, ContactTables::NamesGroupsFile};
    const QDir data(ProgramDirectory::dataDirectory());
    const QDir saves(ProgramDirectory::defaultBackupDirectory());

    // The reference: the sqlite3 shell backing up each table file, as a script would.
    const QDir reference(home.filePath(QStringLiteral("reference")));
    QDir().mkpath(reference.path());
    // The shell is started once per table file, so the reference time includes starting a process
    // each time.
    const double sqliteMs = bench::timeMs([&] {
        for (const QString& file : tableFiles)
            QProcess::execute(QStringLiteral("sqlite3"),
                              {data.filePath(file),
                               QStringLiteral(".backup '%1'").arg(reference.filePath(file))});
    });

    ProgramState::StartupInProgress = false;
    ContactTables tables(data.path());
    tables.openContactTables();
    SystemClock clock;
    SilentPrompter prompter;
    DatabaseBackup backup(tables, clock, prompter);
    VeltranoSettings settings;
    settings.backupDirectory = saves.path(); // the one target, as the reference writes once

    // The user-interface thread's longest wait between two turns of its event loop.
    QElapsedTimer sinceTurn;
    double longestStall = 0;
    // A zero-interval timer fires on each turn of the event loop, so the largest gap between two
    // firings is the longest the loop went without turning.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    QEventLoop loop;
    QObject::connect(&backup, &DatabaseBackup::finished, &loop, &QEventLoop::quit);
    const double backupMs = bench::timeMs([&] {
        sinceTurn.start();
        turns.start();
        backup.run(DatabaseBackup::Operation::Backup, settings); // the start is part of the stall
        // The backup may already be finished when run returns, in which case no loop is entered;
        // otherwise the loop runs until finished quits it.
        if (backup.isRunning())
            loop.exec();
        // Adds the stretch since the last turn, which the timer can no longer see once the loop
        // has quit.
        longestStall = std::max(longestStall, sinceTurn.nsecsElapsed() / 1e6);
        turns.stop();
    });
    // The same event loop left alone as long: what the machine itself makes it wait.
    double longestIdleStall = 0;
    {
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The first handler is removed so that idle turns update only longestIdleStall.
        QObject::disconnect(&turns, nullptr, nullptr, nullptr);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestIdleStall = std::max(longestIdleStall, sinceTurn.nsecsElapsed() / 1e6);
            sinceTurn.restart();
        });
        sinceTurn.restart();
        turns.start();
        // One millisecond more than the backup took, so the idle window is at least as long: a
        // 1234.6 ms backup gives 1235 ms.
        end.start(int(backupMs) + 1);
        loop.exec();
        turns.stop();
    }
    // Any error the backup reported fails the run before its figures are printed.
    if (!prompter.errors.isEmpty()) {
        qWarning("%s", qPrintable(prompter.errors.join(u'\n')));
        return 1;
    }
    qint64 rows = 0;
    for (const QString& file : tableFiles) {
        const qint64 stored = rowsIn(data.filePath(file));
        // Each table file's rows must appear in the program's backup and in the shell's copy
        // alike; a source file that can't be counted fails too.
        if (stored < 0 || rowsIn(saves.filePath(file)) != stored ||
            rowsIn(reference.filePath(file)) != stored) {
            qWarning("the copies of %s do not hold its %lld rows", qPrintable(file), stored);
            return 1;
        }
        rows += stored;
    }
    qint64 bytes = 0;
    // The size is that of the program's backup files, not of the shell's copies.
    for (const QString& file : tableFiles)
        bytes += QFileInfo(saves.filePath(file)).size();
    bench::report("rows", double(rows), "rows");
    bench::report("backup_mb", bytes / 1048576.0, "MB");
    bench::report("backup_ms", backupMs, "ms");
    bench::report("sqlite_backup_ms", sqliteMs, "ms");
    // Above 1 means the program's backup took longer than the shell's.
    bench::report("backup_vs_reference", backupMs / sqliteMs, "x");
    bench::report("gui_longest_stall_ms", longestStall, "ms");
    bench::report("idle_longest_stall_ms", longestIdleStall, "ms");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runOverGeneratedContacts(
        argc, argv,
        {QStringLiteral("Backs up generated contacts while their tables are open, measuring how "
                        "long the\nevent loop ever waited, against the sqlite3 shell's .backup "
                        "of the same files."),
         {},
         QStringLiteral(
             "  rows                            rows of the tables backed up\n"
             "  backup_mb                       size of the backup\n"
             "  backup_ms                       the backup, start to end\n"
             "  sqlite_backup_ms                sqlite3's .backup of each table file\n"
             "  backup_vs_reference             the backup against sqlite3\n"
             "  gui_longest_stall_ms            the event loop's longest wait meanwhile\n"
             "  idle_longest_stall_ms           the same with no backup, as long")},
        measure);
}
