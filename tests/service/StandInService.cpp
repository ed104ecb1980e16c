#include "StandInService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>

StandInService::StandInService() = default;

StandInService::~StandInService()
{
    // Closing the write channel ends the script's input. If the script is still running after 3
    // seconds, it is killed and then waited for again.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
}

// Runs one openssl command inside the temporary directory, so relative names such as ca.pem are
// created there. It counts as success only when it finishes within 30 seconds, exits normally and
// returns code 0. A command that fails to start gives false, because waitForFinished then returns
// false.
bool StandInService::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString StandInService::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary directory");
    // Arguments shared by every key: a new EC key on the prime256v1 curve, written without
    // encryption (-nodes).
    const QStringList ec = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Makes a self-signed CA certificate valid for 2 days, marked as a critical CA:TRUE and
    // allowed to sign certificates and CRLs. It writes <name>.key and <name>.pem.
    const auto ca = [&](const QString& name, const QString& subject) {
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                   QStringLiteral("-out"), name + QStringLiteral(".pem"),
                                   QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), subject, QStringLiteral("-addext"),
                                   QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"),
                                   QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    };
    // stranger is made the same way as ca but never signs anything, so a client that trusts only
    // stranger.pem has nothing linking it to the server.
    if (!ca(QStringLiteral("ca"), QStringLiteral("/CN=Stand-in Test CA")) ||
        !ca(QStringLiteral("stranger"), QStringLiteral("/CN=Stranger CA")))
        return QStringLiteral("openssl could not make the test CAs");
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n") < 0)
        return QStringLiteral("the certificate extensions could not be written");
    extensions.close();
    if (!openssl(QStringList{QStringLiteral("req")} + ec +
                 QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                             QStringLiteral("-out"), QStringLiteral("server.csr"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) ||
        !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                  QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                  QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                  QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
        return QStringLiteral("openssl could not make the server's certificate");

    // The script's stderr goes straight to the test's stderr, so stdout carries only protocol
    // lines.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(STAND_IN_SCRIPT), m_dir.filePath(QStringLiteral("server.pem")),
                    m_dir.filePath(QStringLiteral("server.key"))});
    if (!m_server.waitForStarted(10000))
        return QStringLiteral("python3 did not start: ") + m_server.errorString();
    // The port line may arrive in pieces, so waiting repeats until a whole line is buffered. It
    // gives up after 10 seconds without new data.
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(10000))
            return QStringLiteral("the stand-in never said its port");
    }
    const QByteArray line = m_server.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return QStringLiteral("the stand-in said ") + QString::fromUtf8(line);
    // For example, "PORT 43127" gives 43127. Text after "PORT " that is not a number gives 0.
    m_port = quint16(line.mid(5).toUInt());
    return {};
}

QString StandInService::domain() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

void StandInService::writeSettings(const QString& programDirectory, bool trusted) const
{
    QSettings file(QDir(programDirectory).filePath(QStringLiteral("OnlineService.ini")),
                   QSettings::IniFormat);
    file.setValue(QStringLiteral("Service/Domain"), domain());
    file.setValue(QStringLiteral("Service/WebHost"), QStringLiteral("www.") + domain());
    file.setValue(QStringLiteral("Service/CaFile"), trusted ? caFile() : strangerCaFile());
}

QJsonValue StandInService::send(const QJsonObject& order)
{
    // Each order is one compact JSON document followed by a newline.
    m_server.write(QJsonDocument(order).toJson(QJsonDocument::Compact) + '\n');
    m_server.waitForBytesWritten(5000);
    // If no whole line arrives within 10 seconds, the answer is the string "no answer" instead of
    // the server's reply.
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(10000))
            return QJsonValue(QStringLiteral("no answer"));
    }
    const QByteArray line = m_server.readLine();
    // The line is wrapped in brackets and parsed as an array, so a bare string, number or null is
    // accepted too. A line that does not parse gives an empty array, and at(0) on it gives an
    // undefined value.
    return QJsonDocument::fromJson("[" + line + "]").array().at(0);
}

QJsonArray StandInService::requests()
{
    // An answer that is not an array becomes an empty array.
    return send({{QStringLiteral("do"), QStringLiteral("requests")}}).toArray();
}

void StandInService::account(const QString& user, const QString& password, const QString& email)
{
    send({{QStringLiteral("do"), QStringLiteral("account")},
          {QStringLiteral("user"), user},
          {QStringLiteral("password"), password},
          {QStringLiteral("email"), email}});
}

QString StandInService::group(const QString& user, const QString& name)
{
    // The answer as text; it is empty when the answer is not a string.
    return send({{QStringLiteral("do"), QStringLiteral("group")},
                 {QStringLiteral("user"), user},
                 {QStringLiteral("name"), name}})
        .toString();
}

void StandInService::misbehave(const QString& command, const QString& how, int nth, int seconds)
{
    // Passes command, how, nth and seconds to the script unchanged; their meaning is up to the
    // script.
    send({{QStringLiteral("do"), QStringLiteral("misbehave")},
          {QStringLiteral("command"), command},
          {QStringLiteral("how"), how},
          {QStringLiteral("nth"), nth},
          {QStringLiteral("seconds"), seconds}});
}
