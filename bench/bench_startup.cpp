// Starting the program over generated contacts: from launching its process to a main window
// that answers input, against plain sqlite3 reading every row of the same table files.
#include "BenchSupport.h"
#include "GeneratedContacts.h"
#include "SqliteReading.h"

#include "Clock.h"
#include "ContactTables.h"
#include "ContactsVeltrano.h"
#include "FormContactManager.h"
#include "ContactLifecycle.h"
#include "ProgramDirectory.h"
#include "Prompter.h"
#include "SplashScreenContacts.h"
#include "TranslateText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Set in the environment of the process that starts the program.
const char* const StartingChild = "BENCH_STARTUP_CHILD";

// Messages go to stderr; questions (a restore offered, say) are answered No.
class PrintingPrompter : public Prompter {
    void confirmation(const QString& text) override { print(text); }
    void information(const QString& text) override { print(text); }
    void error(const QString& text) override { print(text); }
    bool question(const QString& text) override
    {
        print(text);
        return false;
    }
    QString fileName(const FileDialogRequest&) override { return {}; }
    static void print(const QString& text) { std::fprintf(stderr, "shown %s\n", qPrintable(text)); }
};

// The child: the program's own start-up over the program directory VELTRANO_HOME names, the
// splash dismissed as the user would, then "ready RSS_MB" once the event loop of the shown
// main window answers, and "indexed RSS_MB PEAK_RSS_MB" once searches run.
int startProgram(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ContactsVeltrano::ensureDataDirectory();
    PrintingPrompter prompter;
    SystemClock clock;
    ContactsVeltrano program(prompter, clock);
    if (!program.startUp())
        return 1;
    program.splash().close();
    program.showMainWindow();
    // Polled every 5 ms once the window answers: the longest wait between two polls is how
    // long the window could not answer while the index was built.
    QTimer indexed;
    QElapsedTimer sincePoll;
    qint64 longestWait = 0;
    QObject::connect(&indexed, &QTimer::timeout, &app, [&] {
        longestWait = std::max(longestWait, sincePoll.restart());
        if (program.mainWindow().lifecycle().indexBuildPending())
            return;
        std::printf("indexed %.1f %.1f %lld\n", bench::rssMb(), bench::peakRssMb(), longestWait);
        std::fflush(stdout);
        app.quit();
    });
    QTimer::singleShot(0, &app, [&] {
        std::printf("ready %.1f\n", bench::rssMb());
        std::fflush(stdout);
        sincePoll.start();
        indexed.start(5);
    });
    return app.exec();
}

struct Start {
    double ms = 0;
    double rssMb = 0;
    double indexedMs = 0;
    double indexedRssMb = 0;
    double peakRssMb = 0;
    double longestWaitMs = 0;
};

// One start of the program in a process of its own, timed from launch to "ready".
std::optional<Start> timeStart(const QString& programDirectory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(StartingChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("VELTRANO_HOME"), programDirectory);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {});
    Start start;
    while (child.waitForReadyRead(120000) || child.canReadLine()) {
        const QByteArray line = child.readLine().trimmed();
        const QList<QByteArray> figures = line.split(' ');
        if (figures.first() == "ready") {
            start.ms = double(clock.nsecsElapsed()) / 1e6;
            start.rssMb = figures.value(1).toDouble();
        } else if (figures.first() == "indexed") {
            start.indexedMs = double(clock.nsecsElapsed()) / 1e6;
            start.indexedRssMb = figures.value(1).toDouble();
            start.peakRssMb = figures.value(2).toDouble();
            start.longestWaitMs = figures.value(3).toDouble();
            break;
        }
    }
    child.waitForFinished(120000);
    std::fputs(child.readAllStandardError().constData(), stderr);
    if (start.ms == 0 || start.indexedMs == 0 || child.exitCode() != 0) {
        std::fprintf(stderr, "the program did not start (exit code %d)\n", child.exitCode());
        return std::nullopt;
    }
    return start;
}

int measure(const QString& directory)
{
    // A program directory of its own, with the translation table, whose data directory is the
    // generated contacts.
    QTemporaryDir program;
    if (!QFile::link(directory,
                     QDir(program.path()).filePath(ProgramDirectory::DataDirectoryName)) ||
        !QFile::copy(QStringLiteral(TRANSLATION_TABLE),
                     QDir(program.path()).filePath(TranslationFileName))) {
        std::fprintf(stderr, "cannot set up the program directory %s\n", qPrintable(program.path()));
        return 1;
    }
    std::vector<double> starts, indexed, reference;
    Start most;
    for (int run = 0; run < 3; ++run) {
        const std::optional<Start> start = timeStart(program.path());
        if (!start)
            return 1;
        starts.push_back(start->ms);
        indexed.push_back(start->indexedMs);
        most.rssMb = std::max(most.rssMb, start->rssMb);
        most.indexedRssMb = std::max(most.indexedRssMb, start->indexedRssMb);
        most.peakRssMb = std::max(most.peakRssMb, start->peakRssMb);
        most.longestWaitMs = std::max(most.longestWaitMs, start->longestWaitMs);
        qint64 checksum = 0;
        reference.push_back(bench::timeMs([&] {
            checksum += bench::selectAll(QDir(directory).filePath(ContactTables::PhotosFile));
            checksum += bench::selectAll(QDir(directory).filePath(ContactTables::NamesGroupsFile));
        }));
        if (checksum == 0)
            return 1;
    }
    bench::report("startup_to_window_ms", bench::median(starts), "ms");
    bench::report("rss_mb", most.rssMb, "MB");
    bench::report("startup_to_indexed_ms", bench::median(indexed), "ms");
    bench::report("rss_mb_indexed", most.indexedRssMb, "MB");
    bench::report("peak_rss_mb", most.peakRssMb, "MB");
    bench::report("longest_wait_while_indexing_ms", most.longestWaitMs, "ms");
    bench::report("sqlite_select_all_ms", bench::median(reference), "ms");
    bench::report("startup_vs_select_all", bench::median(starts) / bench::median(reference), "x");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(StartingChild))
        return startProgram(argc, argv);
    return bench::runOverGeneratedContacts(
        argc, argv,
        {QStringLiteral("Starts the program over generated contacts, from launching its process "
                        "to a main\nwindow that answers input, against plain sqlite3 reading "
                        "every row of the same files."),
         {},
         QStringLiteral("  startup_to_window_ms            launch to an answering main window "
                        "(median of 3)\n"
                        "  rss_mb                          the program's resident memory then\n"
                        "  startup_to_indexed_ms           launch to the search index built "
                        "(median)\n"
                        "  rss_mb_indexed                  the resident memory then\n"
                        "  peak_rss_mb                     the most resident memory until then\n"
                        "  longest_wait_while_indexing_ms  the longest the window's event loop "
                        "waited meanwhile\n"
                        "  sqlite_select_all_ms            sqlite3 reading every row (median)\n"
                        "  startup_vs_select_all           the start against the reading")},
        measure);
}
