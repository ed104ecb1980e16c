/*
 * Runs each benchmark program as a child process in an environment with no display and checks its
 * command line: help must list the program's flags and figures and measure nothing, wrong
 * arguments must be refused with exit code 2 and the usage, and two benchmarks must complete and
 * print their figures without a display. addPrograms supplies the same program table to both
 * data-driven tests, and every run goes through runHeadless, which gathers the exit code and both
 * output streams.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    // The -1 default is also what a failed, crashed or unstarted run returns, so it fails every
    // comparison with 0 or 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a benchmark as from a terminal without any display: no DISPLAY, no WAYLAND_DISPLAY and
// no platform chosen.
Run runHeadless(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three removed, Qt cannot pick a display or a platform from the environment; the
    // program has to manage on its own.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // No timeout is set; waitForFinished also returns false when the program never starts, and a
    // crash is not a normal exit, so both give an empty Run.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are read only after the program has ended, and decoded as UTF-8.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The program paths come from build macros; flags are written as the help spells them, figures as
// the names the help says are printed.
void addPrograms()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("flags");   // what the help lists
    QTest::addColumn<QStringList>("figures"); // what the help says is printed
    QTest::newRow("bench_store") << BENCH_STORE << QStringList{"--contacts N", "--data DIR"}
                                 << QStringList{"open_tables_ms", "open_rebuild_vs_reference"};
    QTest::newRow("bench_search") << BENCH_SEARCH
                                  << QStringList{"--contacts N", "--picture-every K", "--data DIR"}
                                  << QStringList{"search_keystroke_ms_p95", "rss_mb",
                                                 "sqlite_fts5_trigram_ms_median"};
    QTest::newRow("bench_startup") << BENCH_STARTUP << QStringList{"--contacts N", "--data DIR"}
                                   << QStringList{"startup_to_window_ms", "sqlite_select_all_ms"};
    QTest::newRow("bench_import") << BENCH_IMPORT << QStringList{"--rows N"}
                                  << QStringList{"import_rows_ms", "sqlite_import_ms"};
    QTest::newRow("bench_workbook") << BENCH_WORKBOOK << QStringList{"--rows N"}
                                    << QStringList{"xlsx_import_ms", "openpyxl_read_ms", "rss_mb"};
    QTest::newRow("bench_harvest") << BENCH_HARVEST << QStringList{"--messages N"}
                                   << QStringList{"harvest_ms", "python_mailbox_ms", "rss_mb"};
    QTest::newRow("bench_links") << BENCH_LINKS << QStringList{"--contacts N", "--data DIR"}
                                 << QStringList{"follow_contact_links_ms", "follow_vs_sqlite"};
    QTest::newRow("bench_reports") << BENCH_REPORTS << QStringList{"--contacts N", "--data DIR"}
                                   << QStringList{"photo_sheet_pdf_ms", "pages", "rss_mb",
                                                  "convert_montage_ms"};
    QTest::newRow("bench_syncml") << BENCH_SYNCML << QStringList{"--contacts N"}
                                  << QStringList{"slow_sync_s", "syncml_replay_s", "rss_mb"};
    QTest::newRow("bench_backup") << BENCH_BACKUP << QStringList{"--contacts N", "--data DIR"}
                                  << QStringList{"backup_ms", "sqlite_backup_ms",
                                                 "gui_longest_stall_ms"};
    QTest::newRow("bench_pictures") << BENCH_PICTURES
                                    << QStringList{"--large N", "--small N", "--workers N"}
                                    << QStringList{"import_pictures_per_s"};
    QTest::newRow("bench_intranet")
        << BENCH_INTRANET << QStringList{"--seconds N", "--connections N", "--flood N"}
        << QStringList{"photo_req_per_s", "nginx_photo_req_per_s", "flood_fresh_client_ms"};
}

} // namespace

class TestBenchPrograms : public QObject {
    Q_OBJECT

private slots:
    void helpListsFlagsAndFiguresWithoutRunning_data() { addPrograms(); }
    void helpListsFlagsAndFiguresWithoutRunning();
    void wrongCommandLineIsRefusedWithTheUsage_data() { addPrograms(); }
    void wrongCommandLineIsRefusedWithTheUsage();
    void runsHeadlessByItself();
};

void TestBenchPrograms::helpListsFlagsAndFiguresWithoutRunning()
{
    QFETCH(QString, program);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, figures);
    // Both spellings of help must behave the same.
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Run run = runHeadless(program, {help});
        QCOMPARE(run.exitCode, 0);
        // Nothing generated, nothing measured: no "name value unit" figure.
        QVERIFY2(!run.err.contains(QStringLiteral("generating")), qPrintable(run.err));
        // A figure line is a word, a number and a unit, e.g. "rss_mb 12.5 MB"; with the multiline
        // option ^ and $ match at each line, so help may name a figure but never print one with a
        // value.
        QVERIFY2(!run.out.contains(QRegularExpression(QStringLiteral("^\\w+ [0-9.]+ \\S+$"),
                                                      QRegularExpression::MultilineOption)),
                 qPrintable(run.out));
        QVERIFY2(run.out.startsWith(QStringLiteral("Usage: ")), qPrintable(run.out));
        // The help option itself must be listed, in the "-h, --help" form.
        for (const QString& expected : flags + figures + QStringList{"-h, --help"})
            QVERIFY2(run.out.contains(expected), qPrintable(expected + u'\n' + run.out));
        QVERIFY(!run.out.contains(QStringLiteral("--generate")));
    }
}

void TestBenchPrograms::wrongCommandLineIsRefusedWithTheUsage()
{
    QFETCH(QString, program);
    // Two cases also carry --help, before or after the wrong option, so help must not win over a
    // wrong argument in either order.
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-x", "--help"}, "Unknown option 'x'."},
        {{"stray"}, "Unexpected argument 'stray'."},
        {{"--help", "--workers-and-rows"}, "Unknown option 'workers-and-rows'."},
    };
    for (const auto& wrong : cases) {
        const Run run = runHeadless(program, wrong.arguments);
        // A refusal prints nothing on standard output; the error and the usage both go to standard
        // error.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(wrong.error), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("Usage: ")), qPrintable(run.err));
    }
}

// The picture benchmark needs a platform for its images, and the start-up benchmark one for the
// program's windows; without a display they take the offscreen one and print their figures.
void TestBenchPrograms::runsHeadlessByItself()
{
    // The temporary directory is removed when the test ends; the data path is a "contacts" entry
    // inside it, not yet created.
    const QTemporaryDir contacts;
    const struct {
        const char* program;
        QStringList arguments;
        QStringList figures;
    } runs[] = {
        {BENCH_PICTURES,
         {"--large", "1", "--small", "1", "--workers", "1"},
         {"import_pictures_per_s ", "vipsthumbnail_pictures_per_s "}},
        {BENCH_STARTUP,
         {"--contacts", "50", "--data", contacts.filePath(QStringLiteral("contacts"))},
         {"startup_to_window_ms ", "sqlite_select_all_ms "}},
    };
    // Each figure name is matched with its trailing space, so it must be followed by its value,
    // not merely start a longer name.
    for (const auto& bench : runs) {
        const Run run = runHeadless(QString::fromUtf8(bench.program), bench.arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        for (const QString& figure : bench.figures)
            QVERIFY2(run.out.contains(figure), qPrintable(run.out));
    }
}

// The test itself shows no windows, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TestBenchPrograms)
#include "tst_BenchPrograms.moc"
