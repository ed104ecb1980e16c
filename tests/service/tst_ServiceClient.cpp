/*
 * Tests ServiceClient against a StandInService that is started once for the whole run and given
 * one account. Before each test there is a new ProgramHome, a cleared ScriptedPrompter and a new
 * client, pointed at the server's domain and trusting the CA that signed its certificate, so
 * settings changed by one test never reach another. Requests are built from numbered slots with
 * fields. lastRequest reads back the server's record of what it received, so the encoding can be
 * compared. Failures are checked through the answer's ok flag and the messages the prompter
 * collected.
 */
#include "ProgramHome.h"
#include "ScriptedPrompter.h"
#include "ServiceClient.h"
#include "StandInService.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

// Builds ServiceFields from slot numbers that start at 1, so slot 1 is stored at index 0. For
// example, {8, x} sets result[7].
ServiceFields fields(std::initializer_list<std::pair<int, QString>> values)
{
    ServiceFields result;
    for (const auto& [slot, value] : values)
        result[slot - 1] = value;
    return result;
}

const QString DoNotGenerate = QStringLiteral("DO NOT GENERATE MENU");

} // namespace

class tst_ServiceClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sendsTheFormAsTheServiceReadsIt();
    void valuesCannotAddFields_data();
    void valuesCannotAddFields();
    void keepsCookiesForTheRun();
    void failuresShowTheMessage_data();
    void failuresShowTheMessage();
    void refusesAnUntrustedCertificate();
    void garbageArrivesAsIs();
    void uploadsTheFileAndRemovesIt();
    void uploadFailureStillRemovesTheFile();
    void waitsWithTheEventLoopRunning();

private:
    ServiceClient& client();
    QJsonObject lastRequest();

    StandInService m_service;
    std::unique_ptr<ProgramHome> m_home;
    std::unique_ptr<ServiceClient> m_client;
    ScriptedPrompter m_prompter;
};

void tst_ServiceClient::initTestCase()
{
    // A non-empty result from start is the reason the server failed, and it fails the whole run.
    // The account password contains a blank, &, = and +, so every login also tests the form
    // encoding.
    const QString failure = m_service.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_service.account(QStringLiteral("ann"), QStringLiteral("p w&h3=x+="));
}

void tst_ServiceClient::init()
{
    m_home.reset(); // the old home lets go of VELTRANO_HOME before the new one takes it
    m_home = std::make_unique<ProgramHome>();
    m_prompter.shown.clear();
    m_client = std::make_unique<ServiceClient>();
    m_client->setPrompter(&m_prompter);
    // Points the client at the server, with the CA that signed the server's certificate as the one
    // to trust.
    m_client->setSettings({m_service.domain(), QString(), m_service.caFile()});
}

ServiceClient& tst_ServiceClient::client()
{
    return *m_client;
}

// The newest entry in the server's request record, or an empty object when nothing has arrived.
// Tests call it straight after the request they want to inspect.
QJsonObject tst_ServiceClient::lastRequest()
{
    const QJsonArray all = m_service.requests();
    return all.isEmpty() ? QJsonObject() : all.last().toObject();
}

void tst_ServiceClient::sendsTheFormAsTheServiceReadsIt()
{
    const ServiceAnswer answer = client().ServiceRequest(
        fields({{1, "LOGIN"}, {2, "ann"}, {3, "p w&h3=x+="}, {8, DoNotGenerate}}));
    QVERIFY(answer.ok);
    QVERIFY(!answer.text.contains(QLatin1String("Login failed")));
    QVERIFY(answer.contentType.startsWith(QLatin1String("text/html")));
    const QJsonObject request = lastRequest();
    // The slots in order, empty ones left out, the blank as %20.
    QCOMPARE(
        request[QLatin1String("body")].toString(),
        QStringLiteral("h1=LOGIN&h2=ann&h3=p%20w%26h3%3Dx%2B%3D&h8=DO%20NOT%20GENERATE%20MENU"));
    QCOMPARE(request[QLatin1String("type")].toString(),
             QStringLiteral("application/x-www-form-urlencoded"));
    QCOMPARE(request[QLatin1String("agent")].toString(),
             QStringLiteral("Veltrano Contact Manager"));
    QCOMPARE(request[QLatin1String("accept")].toString(), QStringLiteral("text/html, */*"));
    // Besides the body, the request must carry this exact content type, agent name, accept list
    // and page path.
    QCOMPARE(request[QLatin1String("path")].toString(), QStringLiteral("/dllFunctionAsp.html"));
    QVERIFY(m_prompter.shown.isEmpty());
}

void tst_ServiceClient::valuesCannotAddFields_data()
{
    // Values containing characters that delimit, escape or break up a form body. Each value must
    // still arrive as a single field.
    QTest::addColumn<QString>("value");
    QTest::newRow("field separator") << QStringLiteral("Ann&h3=x");
    QTest::newRow("plus and equals") << QStringLiteral("a+b=c");
    QTest::newRow("percent and hash") << QStringLiteral("100% #1");
    QTest::newRow("accents and line breaks") << QStringLiteral("José\r\nÇão <b>");
}

void tst_ServiceClient::valuesCannotAddFields()
{
    QFETCH(QString, value);
    // Only slots 1 and 5 are set, so the server must see exactly h1 and h5, and h5 must decode
    // back to the value unchanged. An unescaped & or = would appear as an extra key.
    QVERIFY(client().ServiceRequest(fields({{1, "Exists Veltrano"}, {5, value}})).ok);
    const QJsonObject sent = lastRequest()[QLatin1String("fields")].toObject();
    QCOMPARE(sent.keys(), (QStringList{"h1", "h5"}));
    QCOMPARE(sent[QLatin1String("h5")].toString(), value);
}

void tst_ServiceClient::keepsCookiesForTheRun()
{
    QVERIFY(client()
                .ServiceRequest(
                    fields({{1, "LOGIN"}, {2, "ann"}, {3, "p w&h3=x+="}, {8, DoNotGenerate}}))
                .ok);
    // The first login has no cookie to send. The next request on the same client must carry a
    // cookie starting with "session=".
    QVERIFY(lastRequest()[QLatin1String("cookie")].toString().isEmpty());
    QVERIFY(client().ServiceRequest(fields({{1, "Exists Veltrano"}, {5, "bob"}})).ok);
    QVERIFY(
        lastRequest()[QLatin1String("cookie")].toString().startsWith(QLatin1String("session=")));
}

void tst_ServiceClient::failuresShowTheMessage_data()
{
    // Each row names the misbehaviour the server is told to use; "none" instead points the client
    // at a port with no server.
    QTest::addColumn<QString>("how");
    QTest::newRow("HTTP error status") << QStringLiteral("status");
    QTest::newRow("connection closed half-way") << QStringLiteral("close");
    QTest::newRow("answer larger than the bound") << QStringLiteral("huge");
    QTest::newRow("server silent past the read time-out") << QStringLiteral("slow");
    QTest::newRow("no server") << QStringLiteral("none");
}

void tst_ServiceClient::failuresShowTheMessage()
{
    QFETCH(QString, how);
    client().requestTimeoutMs = 1500; // the service's silence is what counts, not its length
    if (how == QLatin1String("none")) {
        // A port nobody listens on: take one and let it go.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        client().setSettings(
            {QStringLiteral("127.0.0.1:") + QString::number(port), QString(), m_service.caFile()});
    } else {
        // The GET FOLDERS LIST command gets the chosen misbehaviour, with nth 1 and 5 for seconds.
        m_service.misbehave(QStringLiteral("GET FOLDERS LIST"), how, 1, 5);
    }
    const ServiceAnswer answer = client().ServiceRequest(
        fields({{1, "GET FOLDERS LIST"}, {2, "ann"}, {3, "p w&h3=x+="}, {4, "HTML"}}));
    // Every kind of failure gives the same result: ok is false, the text is empty, and exactly one
    // connection message is shown.
    QVERIFY(!answer.ok);
    QVERIFY(answer.text.isEmpty());
    QCOMPARE(m_prompter.shown,
             QStringList{"Connection to Veltrano server failed.  Check your internet connection."});
}

void tst_ServiceClient::refusesAnUntrustedCertificate()
{
    // The count is taken first, so the comparison below sees only what this test sent. The client
    // then trusts stranger.pem, which did not sign the server's certificate.
    const int before = m_service.requests().size();
    client().setSettings({m_service.domain(), QString(), m_service.strangerCaFile()});
    QVERIFY(!client().ServiceRequest(fields({{1, "LOGIN"}, {2, "ann"}, {3, "p w&h3=x+="}})).ok);
    QCOMPARE(m_prompter.shown.size(), 1);
    // Nothing reached the page: the password never left over an unverified channel.
    QCOMPARE(m_service.requests().size(), before);
}

void tst_ServiceClient::garbageArrivesAsIs()
{
    m_service.misbehave(QStringLiteral("GET FOLDERS LIST"), QStringLiteral("garbage"));
    const ServiceAnswer answer = client().ServiceRequest(
        fields({{1, "GET FOLDERS LIST"}, {2, "ann"}, {3, "p w&h3=x+="}, {4, "HTML"}}));
    // Even with a garbage answer, the request counts as ok, and the body keeps all 3000 bytes as
    // received.
    QVERIFY(answer.ok);
    QCOMPARE(answer.body.size(), 3000);
}

void tst_ServiceClient::uploadsTheFileAndRemovesIt()
{
    const QByteArray picture("\xFF\xD8\xFF\xE0 not really a JPEG", 23);
    // Any temp.JPG left from earlier is removed first, so the check at the end shows that this
    // upload deleted its own file.
    QFile::remove(QDir(m_home->path()).filePath(QStringLiteral("temp.JPG")));
    const ServiceAnswer answer = client().ServiceUpload(QStringLiteral(".JPG"), picture,
                                                        fields({{1, "NEW DATA"},
                                                                {2, "ann"},
                                                                {3, "p w&h3=x+="},
                                                                {4, "HTML"},
                                                                {6, "Image"},
                                                                {7, "Photo"},
                                                                {8, "PRIVATE"},
                                                                {9, "OBJECT"}}));
    QVERIFY(answer.ok);
    const QJsonObject request = lastRequest();
    // The upload is sent as multipart form data. The slots go as named fields in order (h1 before
    // h9), and the password arrives exactly as typed. There is one file part named "file", called
    // temp.JPG, with type image/jpeg, whose bytes must match the picture.
    QVERIFY(
        request[QLatin1String("type")].toString().startsWith(QLatin1String("multipart/form-data")));
    const QJsonObject sent = request[QLatin1String("fields")].toObject();
    QCOMPARE(sent[QLatin1String("h3")].toString(), QStringLiteral("p w&h3=x+="));
    QCOMPARE(sent[QLatin1String("h9")].toString(), QStringLiteral("OBJECT"));
    const QString body = request[QLatin1String("body")].toString();
    QVERIFY(body.indexOf(QLatin1String("name=\"h1\"")) <
            body.indexOf(QLatin1String("name=\"h9\"")));
    const QJsonArray files = request[QLatin1String("files")].toArray();
    QCOMPARE(files.size(), 1);
    const QJsonObject file = files[0].toObject();
    QCOMPARE(file[QLatin1String("name")].toString(), QStringLiteral("file"));
    QCOMPARE(file[QLatin1String("filename")].toString(), QStringLiteral("temp.JPG"));
    QCOMPARE(file[QLatin1String("type")].toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(QByteArray::fromHex(file[QLatin1String("hex")].toString().toLatin1()), picture);
    QVERIFY(!QFile::exists(QDir(m_home->path()).filePath(QStringLiteral("temp.JPG"))));
}

void tst_ServiceClient::uploadFailureStillRemovesTheFile()
{
    const QString temp = QDir(m_home->path()).filePath(QStringLiteral("temp.JPG"));
    QFile old(temp);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    m_service.misbehave(QStringLiteral("NEW DATA"), QStringLiteral("status"));
    QVERIFY(!client()
                 .ServiceUpload(QStringLiteral(".JPG"), QByteArray("picture"),
                                fields({{1, "NEW DATA"}, {2, "ann"}, {3, "p w&h3=x+="}}))
                 .ok);
    QCOMPARE(m_prompter.shown.size(), 1);
    QVERIFY(!QFile::exists(temp));
}

void tst_ServiceClient::waitsWithTheEventLoopRunning()
{
    // The server is told to be slow on "Exists Veltrano" with 1 for seconds, while a 200 ms timer
    // is pending. The timer firing during the call shows that the event loop keeps running. The
    // override cursor seen at that moment must be the wait cursor, and it must be removed once the
    // call returns.
    m_service.misbehave(QStringLiteral("Exists Veltrano"), QStringLiteral("slow"), 1, 1);
    bool timerRan = false;
    Qt::CursorShape cursorMeanwhile = Qt::ArrowCursor;
    QTimer::singleShot(200, [&] {
        timerRan = true;
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            cursorMeanwhile = cursor->shape();
    });
    QVERIFY(client().ServiceRequest(fields({{1, "Exists Veltrano"}, {5, "slowpoke"}})).ok);
    QVERIFY(timerRan);
    QCOMPARE(cursorMeanwhile, Qt::WaitCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(tst_ServiceClient)
#include "tst_ServiceClient.moc"
