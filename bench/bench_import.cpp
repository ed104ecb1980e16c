// The text import of generated contacts through the contact rules, to the count message (the
// contacts saved and shown), against the sqlite3 shell's ".import" of the same file into one
// table; then until the search index is built too; and the CSV export that wrote that file.
#include "BenchSupport.h"
#include "ContactGenerator.h"
#include "ContactImport.h"
#include "ContactsWithRules.h"
#include "CsvExport.h"
#include "DelimitedText.h"
#include "ImportMapping.h"
#include "ProgramState.h"
#include "Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The count message is where the import ends; nobody reads it here.
class SilentPrompter : public Prompter {
    void confirmation(const QString&) override {}
    void information(const QString&) override {}
    void error(const QString&) override {}
    bool question(const QString&) override { return false; }
    QString fileName(const FileDialogRequest&) override { return {}; }
};

} // namespace

int main(int argc, char* argv[])
{
    bench::useOffscreenPlatformWithoutDisplay();
    QCoreApplication app(argc, argv);
    bench::CommandLine commandLine(
        {QStringLiteral("Exports generated contacts to a CSV file, imports that file through the "
                        "contact rules\nand compares with the sqlite3 shell's .import of it."),
         {{QStringLiteral("rows"), QStringLiteral("N"),
           QStringLiteral("how many contacts to export and import"), QStringLiteral("100000")}},
         QStringLiteral("  export_rows_ms                  the CSV export\n"
                        "  import_rows_ms                  the text import, to its count message\n"
                        "  import_indexed_ms               the same, until searches may run\n"
                        "  sqlite_import_ms                sqlite3's .import of the same file")});
    if (const auto exitCode = commandLine.read(app.arguments()))
        return *exitCode;
    const int rows = commandLine.number(QStringLiteral("rows"));
    ProgramState::StartupInProgress = false;
    QTemporaryDir work;
    const QDir dir(work.path());
    const QString file = dir.filePath(QStringLiteral("contacts.csv"));

    {
        // The source tables are generated in their own scope and closed before ContactsWithRules
        // opens the same directory for the export.
        QDir().mkpath(dir.filePath(QStringLiteral("source")));
        {
            ContactTables tables(dir.filePath(QStringLiteral("source")));
            tables.openContactTables();
            GeneratorOptions options;
            options.contacts = rows;
            options.extraMembershipEvery = rows + 1; // one row per contact
            options.pictureEvery = 0;
            generateContacts(tables, options);
            tables.closeAll();
        }
        ContactsWithRules source(dir.filePath(QStringLiteral("source")));
        QString error;
        // Only the ExportToCsv call is timed; its error, if any, ends the run with 1 after the
        // figure is reported.
        bench::report("export_rows_ms", bench::timeMs([&] {
                          error = ExportToCsv(source.tables.ClientDataSetNamesGroups,
                                              source.snapshots, file)
                                      .error;
                      }),
                      "ms");
        if (!error.isEmpty())
            return 1;
    }

    QDir().mkpath(dir.filePath(QStringLiteral("target")));
    // A second, empty data directory receives the import.
    ContactsWithRules target(dir.filePath(QStringLiteral("target")));
    SilentPrompter prompter;
    int imported = 0;
    // Started before the import, so import_indexed_ms covers the import and the wait for the index
    // that follows it.
    QElapsedTimer indexed;
    indexed.start();
    const double importMs = bench::timeMs([&] {
        QString error;
        // Reading the file, proposing a column mapping from its columns and importing all fall
        // inside the timing; an unreadable file leaves imported at 0, which is caught after the
        // reports.
        const auto source = ReadDelimitedText(file, error);
        if (!source)
            return;
        ImportMapping mapping;
        mapping.propose(source->columns);
        const std::vector<int> targets = mapping.targets();
        ContactImport import(target.tables, prompter);
        import.RebuildIndexes = [&target] { target.lifecycle.RebuildIndexes(); };
        imported = import.importRows(*source, targets, QStringLiteral("bench"));
    });
    bench::report("import_rows_ms", importMs, "ms");
    // Over many rows the search index is built on another thread, which posts its end.
    while (target.lifecycle.indexBuildPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bench::report("import_indexed_ms", double(indexed.nsecsElapsed()) / 1e6, "ms");
    // A count short of the rows exported fails the run, but only after both import times have been
    // reported.
    if (imported != rows) {
        qWarning("imported %d of %d rows", imported, rows);
        return 1;
    }

    const QString reference = dir.filePath(QStringLiteral("reference.db"));
    QProcess sqlite;
    sqlite.setProgram(QStringLiteral("sqlite3"));
    sqlite.setArguments({reference});
    // The shell reads its script from standard input: CSV mode with ';' as separator, then .import
    // into a table named data in a fresh reference file; closing the write channel ends the
    // script.
    bench::report(
        "sqlite_import_ms", bench::timeMs([&] {
            sqlite.start();
            sqlite.write(
                QStringLiteral(".mode csv\n.separator ;\n.import '%1' data\n").arg(file).toUtf8());
            sqlite.closeWriteChannel();
            sqlite.waitForFinished(-1);
        }),
        "ms");
    // The run's exit code is the shell's, so a failed .import fails the benchmark.
    return sqlite.exitCode();
}
