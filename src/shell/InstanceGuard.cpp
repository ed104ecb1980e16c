/*
 * Lets only one copy per executable path run. A lock file in the temp directory decides which
 * process came first. That process then listens on a local server under the same key and turns an
 * incoming activation message into the activationRequested signal. A later process that cannot
 * take the lock instead connects to that server, sends the message and gets true back. Neither
 * side happens until CheckPrevious is called.
 */
#include "InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
constexpr int ConnectTimeoutMs = 2000;

// The key is a fixed prefix and 20 hex digits of the SHA-1 of the canonical path. The absolute
// path is used when that cannot be resolved, so starts through a symlink share one key.
QString keyFor(const QString& executablePath)
{
    const QFileInfo info(executablePath);
    const QString path =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("veltrano-contact-manager-") + QString::fromLatin1(hash.toHex().left(20));
}

} // namespace

InstanceGuard::InstanceGuard(const QString& executablePath, QObject* parent)
    : QObject(parent), m_key(keyFor(executablePath)),
      m_lock(QDir::temp().filePath(m_key + QStringLiteral(".lock")))
{
    // A lock left by a process that died is taken over; a live holder is never stale.
    m_lock.setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::CheckPrevious()
{
    // A timeout of zero tries the lock once, without waiting for a live holder.
    if (!m_lock.tryLock(0)) {
        askRunningCopyToActivate();
        return true;
    }
    m_server = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(m_key); // a socket left by a copy that died
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_key);
    // Each pending connection is handled as it arrives. A socket deletes itself once it
    // disconnects.
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(ActivateRequest))
                    emit activationRequested();
                // The connection is closed after its first read, whether or not that read carried
                // the request.
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return false;
}

void InstanceGuard::askRunningCopyToActivate() const
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return; // the running copy is still starting; it stays where it is
    // Waits for the write, then for the server to close the connection, each for up to two
    // seconds, so the request goes out before this process stops.
    socket.write(ActivateRequest);
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.waitForDisconnected(ConnectTimeoutMs);
}
