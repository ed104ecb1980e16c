/*
 * Builds raw HTTP/1.1 GET requests and sends request bytes over one TCP connection to a loopback
 * port, splitting the reply into status, headers and body without further decoding.
 */
#include "HttpExchange.h"

#include <QTcpSocket>

HttpReply SendRawRequest(quint16 port, const QByteArray& request, const QHostAddress& from)
{
    HttpReply reply;
    QTcpSocket socket;
    // Binding to another loopback address makes the request come from a different client.
    if (from != QHostAddress::LocalHost && !socket.bind(from))
        return reply;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return reply;
    socket.write(request);
    QByteArray received;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        received += socket.readAll();
    received += socket.readAll();

    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    reply.head = received.left(headEnd);
    const QList<QByteArray> head = reply.head.split('\n');
    if (headEnd < 0 || head.isEmpty())
        return reply;
    // The status is the second space-separated field, so "HTTP/1.1 404 Not Found" gives 404; no
    // reply leaves it 0.
    reply.status = head.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < head.size(); ++i) {
        // trimmed() drops the '\r' left by splitting on '\n'.
        const QByteArray line = head[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            reply.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    reply.body = received.mid(headEnd + 4);
    return reply;
}

QByteArray GetRequest(const QByteArray& path, const QByteArray& extraHeaders,
                      const QByteArray& host)
{
    return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n";
}
