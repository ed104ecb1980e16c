// A slow sync of generated contacts to a fresh SyncEvolution server by our client, against the
// same request bodies posted again, in the same order, by a minimal HTTP client (Python's
// http.client, following each answer's RespURI) to a second fresh server: the time the server
// and the transport alone need for the same work.
#include "BenchSupport.h"
#include "ContactGenerator.h"
#include "ContactsWithRules.h"
#include "ProgramState.h"
#include "SyncEvolutionServer.h"
#include "SyncSession.h"
#include "SyncState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The script reads the second server's URL from url.txt and the first server's from
// recorded-url.txt. It posts the .xml bodies in sorted name order, replacing the recorded URL with
// the current target, along with any "?sessionid=N" that follows it. Each answer's RespURI becomes
// the target for the next post. Any status other than 200 ends the script. The timer starts only
// after all bodies are loaded, and it prints the elapsed milliseconds and the number of bodies.
const char* const Replay = R"PY(
import http.client, os, re, sys, time, urllib.parse
work = sys.argv[1]
url = open(os.path.join(work, "url.txt")).read().strip()
old = open(os.path.join(work, "recorded-url.txt")).read().strip()
names = sorted(n for n in os.listdir(work) if n.endswith(".xml"))
bodies = [open(os.path.join(work, n), "rb").read() for n in names]
pattern = re.compile(re.escape(old.encode()) + rb"(\?sessionid=\d+)?")
target = url
start = time.perf_counter()
for body in bodies:
    body = pattern.sub(target.encode(), body)
    parts = urllib.parse.urlsplit(target)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=60)
    path = parts.path + ("?" + parts.query if parts.query else "")
    connection.request("POST", path, body, {"Content-Type": "application/vnd.syncml+xml"})
    response = connection.getresponse()
    answer = response.read()
    connection.close()
    if response.status != 200:
        sys.exit("status %d" % response.status)
    found = re.search(rb"<RespURI>([^<]*)</RespURI>", answer)
    if found:
        target = found.group(1).decode()
print("%f %d" % ((time.perf_counter() - start) * 1000, len(bodies)))
)PY";

// Only the last report line and the last message are kept. After the sync, the last line is
// compared with the success text, and both are printed if it differs.
class SilentView : public SyncSessionView {
public:
    QString lastLine;
    QString message;
    void addReportLine(const QString& line) override { lastLine = line; }
    void showMessage(const QString& text) override { message = text; }
};

} // namespace

int main(int argc, char* argv[])
{
    bench::useOffscreenPlatformWithoutDisplay();
    QCoreApplication app(argc, argv);
    bench::CommandLine commandLine(
        {QStringLiteral("A slow sync of generated contacts to a fresh SyncEvolution server, against the same\n"
                        "request bodies replayed by Python's http.client to a second fresh server."),
         {{QStringLiteral("contacts"), QStringLiteral("N"), QStringLiteral("how many contacts to send"),
           QStringLiteral("5000")}},
         QStringLiteral("  slow_sync_s                     our client's slow sync\n"
                        "  syncml_replay_s                 the same requests replayed by http.client\n"
                        "  slow_sync_vs_replay             the ratio of the two\n"
                        "  rss_mb                          resident memory after the sync")});
    if (const auto exitCode = commandLine.read(app.arguments()))
        return *exitCode;
    const int contacts = commandLine.number(QStringLiteral("contacts"));
    ProgramState::StartupInProgress = false;
    QTemporaryDir work;
    const QDir dir(work.path());
    // "data" holds the generated contact tables. "requests" receives the recorded request bodies,
    // and later the two URL files the replay script reads.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("requests")));
    {
        // The generator's tables are closed and destroyed at the end of this block, before
        // ContactsWithRules opens the same directory.
        ContactTables tables(dir.filePath(QStringLiteral("data")));
        tables.openContactTables();
        GeneratorOptions options;
        options.contacts = contacts;
        options.extraMembershipEvery = contacts + 1; // one row per contact
        options.pictureEvery = 0;
        generateContacts(tables, options);
        tables.closeAll();
    }

    QString recordedUrl;
    {
        // These credentials match the user and password set on the session below.
        SyncEvolutionServer server(QStringLiteral("bench"), QStringLiteral("bench"));
        if (!server.started()) {
            qWarning("the SyncEvolution server did not start");
            return 1;
        }
        // The first server's URL is kept so the replay can find it in the recorded bodies and
        // replace it with the second server's.
        recordedUrl = server.url();
        ContactsWithRules client(dir.filePath(QStringLiteral("data")));
        SyncState state(dir.filePath(SyncState::FileName));
        SilentView view;
        SyncSession session(client.tables, client.lifecycle, state, client.clock, view);
        session.values.SessionHost = server.url();
        session.values.SessionUser = QStringLiteral("bench");
        session.values.SessionPassword = QStringLiteral("bench");
        session.values.SessionDatabase = QStringLiteral("contacts");
        session.rebuildIndexes = [&client] { client.lifecycle.RebuildIndexes(); };
        int sent = 0;
        // Each request is written as requests/NNNNN.xml, numbered from 00001 with five zero-padded
        // digits; the 12th request, for example, becomes 00012.xml. Sorting the names in the
        // script therefore gives send order. Answers are not stored.
        session.recordExchange = [&](const QByteArray& request, const QByteArray&) {
            QFile file(dir.filePath(QStringLiteral("requests/%1.xml").arg(++sent, 5, 10, QLatin1Char('0'))));
            if (file.open(QIODevice::WriteOnly))
                file.write(request);
        };
        // The timed span covers the whole session, including writing each recorded request to
        // disk.
        const double ms = bench::timeMs([&] { session.RunSyncSession(); });
        if (view.lastLine != QLatin1String("Synchronization was successful.")) {
            qWarning("the sync failed: %s %s", qPrintable(view.lastLine), qPrintable(view.message));
            return 1;
        }
        bench::report("slow_sync_s", ms / 1000, "s");
        bench::report("rss_mb", bench::rssMb(), "MB");
        bench::report("messages", sent, "count");
        // The server must end with exactly one card per generated contact, or the run fails.
        if (server.cards().size() != contacts) {
            qWarning("the server holds %d cards", int(server.cards().size()));
            return 1;
        }
        const double syncMs = ms;

        // A second fresh server lets the replay repeat the same slow sync from an empty state
        // instead of against cards already stored.
        SyncEvolutionServer second(QStringLiteral("bench"), QStringLiteral("bench"));
        if (!second.started())
            return 1;
        const QString requests = dir.filePath(QStringLiteral("requests"));
        QFile url(requests + QStringLiteral("/url.txt"));
        url.open(QIODevice::WriteOnly);
        url.write(second.url().toUtf8());
        url.close();
        QFile recorded(requests + QStringLiteral("/recorded-url.txt"));
        recorded.open(QIODevice::WriteOnly);
        recorded.write(recordedUrl.toUtf8());
        recorded.close();
        // The script gets the requests directory as its only argument.
        const auto replay = bench::runPythonReference(Replay, requests);
        if (!replay)
            return 1;
        bench::report("syncml_replay_s", replay->ms / 1000, "s");
        bench::report("slow_sync_vs_replay", syncMs / replay->ms, "x");
        // A wrong card count after the replay only warns; the figures are still reported and the
        // exit code stays 0.
        if (second.cards().size() != contacts)
            qWarning("the replay left %d cards on the second server", int(second.cards().size()));
    }
    return 0;
}
