// The intranet server under wrk: a contact's photo and the entry page, against nginx serving
// the same JPEG bytes as a static file in the same run; then a flood of idle connections from
// one loopback address while a fresh client on another asks for the entry page.
#include "BenchSupport.h"
#include "Clock.h"
#include "ContactFields.h"
#include "ContactTables.h"
#include "IntranetServer.h"
#include "SavedContacts.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A photo-like 640 x 480 JPEG.
QByteArray photoJpeg()
{
    // Mixing an XOR term with gradients gives the JPEG encoder fine detail as well as smooth
    // areas; the image is saved at quality 70.
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x + ((x ^ y) & 31)) & 255, (y * 2) & 255, (x + y) & 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 70);
    return jpeg;
}

// A data directory with contacts filed in a few folders; answers the membership `Order` of
// the contact holding the photo.
qint64 fillDataDirectory(const QString& data, const QByteArray& jpeg)
{
    // Each of the 200 contacts gets a photos row and a membership row, linked through OrderPhotos
    // to the photos row's Ordem; group names cycle over ten folders, Folder 0 to Folder 9. Only
    // contact 0 holds the JPEG, so its membership Order is what the photo URL asks for.
    ContactTables tables(data);
    tables.openContactTables();
    Table& photos = tables.ClientDataSetPhotos;
    Table& rows = tables.ClientDataSetNamesGroups;
    qint64 photoRow = -1;
    for (int i = 0; i < 200; ++i) {
        photos.append();
        photos.setString(ContactField::Name, QStringLiteral("Contact %1").arg(i));
        if (i == 0)
            photos.setBlob(ContactField::Picture, jpeg);
        photos.post();
        rows.append();
        rows.setInteger(QStringLiteral("OrderPhotos"), photos.asInteger(ContactField::Ordem));
        rows.setString(QStringLiteral("Group"), QStringLiteral("GROUP:\\Folder %1").arg(i % 10));
        rows.post();
        // Read after post, so it is the Order of the row just stored.
        if (i == 0)
            photoRow = rows.asInteger(QStringLiteral("Order"));
    }
    tables.closeAll();
    return photoRow;
}

// Listening with the default port 0 gets a free loopback port from the system; the probe closes at
// scope end, leaving that port for nginx to take.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Polls until something accepts on the port: up to 100 tries of a 100 ms connect wait plus a 50 ms
// pause, so at most about 15 s.
bool waitForPort(int port)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// nginx in the foreground, serving one directory on 127.0.0.1.
class StaticServer {
public:
    StaticServer(const QString& prefix, const QString& root, int port)
    {
        QDir().mkpath(prefix + QStringLiteral("/logs"));
        QFile config(prefix + QStringLiteral("/nginx.conf"));
        config.open(QIODevice::WriteOnly);
        config.write(
            QStringLiteral("daemon off; master_process on; worker_processes 2; user root;\n"
                           "pid %1/nginx.pid; error_log stderr error;\n"
                           "events { worker_connections 1024; }\n"
                           "http { access_log off; sendfile on; tcp_nopush on;\n"
                           "  client_body_temp_path %1/body; proxy_temp_path %1/proxy;\n"
                           "  fastcgi_temp_path %1/fastcgi; uwsgi_temp_path %1/uwsgi;\n"
                           "  scgi_temp_path %1/scgi;\n"
                           "  types { image/jpeg jpg; }\n"
                           "  server { listen 127.0.0.1:%2; root %3; } }\n")
                .arg(prefix)
                .arg(port)
                .arg(root)
                .toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("nginx"),
                        {QStringLiteral("-p"), prefix, QStringLiteral("-c"), config.fileName()});
    }
    // Terminating and waiting up to 5 s on destruction stops nginx whichever path main returns by.
    ~StaticServer()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Tells only that the process launched; waitForPort checks that it listens.
    bool started() { return m_process.waitForStarted(5000); }

private:
    QProcess m_process;
};

struct WrkFigures {
    double requestsPerSecond = 0;
    double p99Ms = 0;
};

// Converts a wrk latency to milliseconds: 850.5 with us gives 0.8505, 1.2 with s gives 1200, and
// ms passes through.
double milliseconds(const QString& value, const QString& unit)
{
    const double number = value.toDouble();
    if (unit == QLatin1String("us"))
        return number / 1000;
    if (unit == QLatin1String("s"))
        return number * 1000;
    return number;
}

// Runs wrk with two threads, the given connections and duration, printing the latency
// distribution, and allows it 30 s beyond its run before treating it as failed. The requests per
// second and the 99th-percentile latency are parsed from its output.
std::optional<WrkFigures> runWrk(const QString& url, int seconds, int connections)
{
    QProcess wrk;
    wrk.start(QStringLiteral("wrk"),
              {QStringLiteral("-t2"), QStringLiteral("-c%1").arg(connections),
               QStringLiteral("-d%1s").arg(seconds), QStringLiteral("--latency"), url});
    if (!wrk.waitForFinished(seconds * 1000 + 30000) || wrk.exitCode() != 0)
        return std::nullopt;
    const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
    const auto rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    const auto p99 =
        QRegularExpression(QStringLiteral("\\s99%\\s+([0-9.]+)(us|ms|s)\\b")).match(out);
    // A missing figure or any non-2xx responses reported by wrk fail the run, and the output is
    // printed to show why.
    if (!rate.hasMatch() || !p99.hasMatch() || out.contains(QStringLiteral("Non-2xx"))) {
        std::fprintf(stderr, "wrk said:\n%s\n", qPrintable(out));
        return std::nullopt;
    }
    return WrkFigures{rate.captured(1).toDouble(), milliseconds(p99.captured(1), p99.captured(2))};
}

// Holds `count` idle connections from 127.0.0.1, then times a fresh client on 127.0.0.2
// asking for the entry page; negative when it got no answer within 5 s.
double freshClientMsDuringFlood(int port, int count)
{
    // All connections are started first and then waited for, up to 1 s each, so they open in
    // parallel; they stay open and silent until the function returns.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < count; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    for (auto& socket : flood)
        socket->waitForConnected(1000);
    QTcpSocket fresh;
    // The timer starts before binding, so the figure includes connecting, sending the request and
    // reading the whole answer.
    QElapsedTimer timer;
    timer.start();
    if (!fresh.bind(QHostAddress(QStringLiteral("127.0.0.2"))))
        return -1;
    fresh.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!fresh.waitForConnected(5000))
        return -1;
    fresh.write("GET / HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // Reads until the page's closing tag arrives, until 5 s have passed in total, or until no data
    // comes for 5 s.
    while (!answer.contains("</HTML>") && timer.elapsed() < 5000 && fresh.waitForReadyRead(5000))
        answer += fresh.readAll();
    // Only a 200 status together with the whole page counts; anything else gives -1.
    return answer.startsWith("HTTP/1.1 200") && answer.contains("</HTML>") ? timer.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenPlatformWithoutDisplay();
    QGuiApplication app(argc, argv);
    bench::CommandLine commandLine(
        {QStringLiteral("The intranet server under wrk (a photo, the entry page) against nginx "
                        "serving the\nsame JPEG as a static file, then a flood of idle "
                        "connections from one address."),
         {{QStringLiteral("seconds"), QStringLiteral("N"), QStringLiteral("length of each wrk run"),
           QStringLiteral("20")},
          {QStringLiteral("connections"), QStringLiteral("N"), QStringLiteral("wrk's connections"),
           QStringLiteral("10")},
          {QStringLiteral("flood"), QStringLiteral("N"),
           QStringLiteral("idle connections held from 127.0.0.1"), QStringLiteral("200")}},
         QStringLiteral(
             "  photo_req_per_s, photo_p99_ms             a contact's photo\n"
             "  entry_req_per_s, entry_p99_ms             the entry page\n"
             "  nginx_photo_req_per_s, nginx_photo_p99_ms the same JPEG from nginx\n"
             "  photo_vs_nginx_percent                    the photo's rate in percent of "
             "nginx's\n"
             "  flood_fresh_client_ms                     a fresh client's answer "
             "during the flood\n"
             "  rss_mb_before_flood, rss_mb_during_flood  this process's memory")});
    if (const auto exitCode = commandLine.read(app.arguments()))
        return *exitCode;
    const int seconds = commandLine.number(QStringLiteral("seconds"));
    const int connections = commandLine.number(QStringLiteral("connections"));
    const int floodCount = commandLine.number(QStringLiteral("flood"));

    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString www = root.filePath(QStringLiteral("www"));
    QDir().mkpath(data);
    QDir().mkpath(www);
    const QByteArray jpeg = photoJpeg();
    const qint64 photoRow = fillDataDirectory(data, jpeg);
    // nginx serves the identical JPEG bytes from www, so both photo runs move the same payload; a
    // short write fails the run.
    QFile staticPhoto(www + QStringLiteral("/photo.jpg"));
    if (!staticPhoto.open(QIODevice::WriteOnly) || staticPhoto.write(jpeg) != jpeg.size())
        return 1;
    staticPhoto.close();

    SystemClock clock;
    SavedContacts contacts(data);
    IntranetServer server(contacts, clock);
    if (const QString failure = server.start(QStringLiteral("127.0.0.1"), 0); !failure.isEmpty()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(failure));
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    const int nginxPort = freePort();
    StaticServer nginx(root.filePath(QStringLiteral("nginx")), www, nginxPort);
    if (!nginx.started() || !waitForPort(nginxPort)) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }

    std::fprintf(stderr, "wrk: %d s, %d connections, %lld-byte photo\n", seconds, connections,
                 qlonglong(jpeg.size()));
    // The three wrk runs go one after another with the same duration and connections, the server's
    // photo first; h2 carries the membership Order that fillDataDirectory returned.
    const auto photo =
        runWrk(base + QStringLiteral("?h1=photo&h2=%1").arg(photoRow), seconds, connections);
    const auto entry = runWrk(base, seconds, connections);
    const auto nginxPhoto = runWrk(QStringLiteral("http://127.0.0.1:%1/photo.jpg").arg(nginxPort),
                                   seconds, connections);
    if (!photo || !entry || !nginxPhoto) {
        std::fprintf(stderr, "wrk failed\n");
        return 1;
    }
    bench::report("photo_req_per_s", photo->requestsPerSecond, "req/s");
    bench::report("photo_p99_ms", photo->p99Ms, "ms");
    bench::report("entry_req_per_s", entry->requestsPerSecond, "req/s");
    bench::report("entry_p99_ms", entry->p99Ms, "ms");
    bench::report("nginx_photo_req_per_s", nginxPhoto->requestsPerSecond, "req/s");
    bench::report("nginx_photo_p99_ms", nginxPhoto->p99Ms, "ms");
    // For example, 8000 req/s against nginx's 20000 gives 40%.
    bench::report("photo_vs_nginx_percent",
                  100 * photo->requestsPerSecond / nginxPhoto->requestsPerSecond, "%");

    // Resident memory is read before the flood and again once freshClientMsDuringFlood has
    // returned.
    bench::report("rss_mb_before_flood", bench::rssMb(), "MB");
    const double freshMs = freshClientMsDuringFlood(server.port(), floodCount);
    bench::report("rss_mb_during_flood", bench::rssMb(), "MB");
    // A client left unanswered during the flood fails the run, after both memory figures are
    // reported.
    if (freshMs < 0) {
        std::fprintf(stderr, "the fresh client got no answer during the flood\n");
        return 1;
    }
    bench::report("flood_fresh_client_ms", freshMs, "ms");
    return 0;
}
