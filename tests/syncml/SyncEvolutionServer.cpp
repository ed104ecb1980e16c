/*
 * Runs a SyncML server script as a child process over a temporary directory and waits for it to
 * announce its address. The constructor passes the directory, a free local port and the
 * credentials, then reads standard output until a "ready" line arrives. started() is true only
 * once that line gave a URL. The destructor stops the process, while cards and log read the files
 * the server leaves in the directory.
 */
#include "SyncEvolutionServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>

namespace {

quint16 freePort()
{
    // Port 0 lets the system choose a free port; the probe closes on return, leaving the port for
    // the script to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

SyncEvolutionServer::SyncEvolutionServer(const QString& user, const QString& password,
                                         const QString& database)
{
    // Kept when asked, for the server's own logs of its sessions.
    m_dir.setAutoRemove(!qEnvironmentVariableIsSet("VELTRANO_KEEP_SYNC_SERVER"));
    // Only standard output is read, for the ready line; the script's errors go straight to the
    // test's own error output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(SYNCML_SERVER_SCRIPT),
                    {m_dir.path(), QString::number(freePort()), user, password, database});
    const QDeadlineTimer deadline(60000);
    QByteArray output;
    // Polls every 200 ms until a minute has passed or the script has exited. Leaving the loop
    // without the line keeps m_url empty, so started() answers false.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
        const qsizetype ready = output.indexOf("ready ");
        // The line counts only once its newline has arrived, so a partly read URL is never taken.
        // The URL is the text between the six characters of "ready " and that newline.
        if (ready >= 0 && output.indexOf('\n', ready) > 0) {
            m_url = QString::fromUtf8(output.mid(ready + 6, output.indexOf('\n', ready) - ready - 6));
            return;
        }
    }
}

SyncEvolutionServer::~SyncEvolutionServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the process to end, waits 15 seconds, then kills it and waits up to 5 more.
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QMap<QString, QString> SyncEvolutionServer::cards() const
{
    QMap<QString, QString> cards;
    const QDir book(bookPath());
    for (const QString& name : book.entryList(QDir::Files)) {
        QFile file(book.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            cards.insert(name, QString::fromUtf8(file.readAll()));
    }
    return cards;
}

QString SyncEvolutionServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("http-server.log")));
    // Only the last 20000 bytes of the log are returned; a log that cannot be opened answers a
    // null string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(20000)) : QString();
}
