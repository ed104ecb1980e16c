#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>

// One answer read off the wire.
struct HttpReply {
    int status = 0;
    QByteArray head;                      // status line and header lines as received
    QMap<QByteArray, QByteArray> headers; // names in lower case; the last of a repeated one
    QByteArray body;
};

// Sends raw request bytes to the server on 127.0.0.1 (or another loopback address) and reads
// the answer until the server closes the connection.
HttpReply SendRawRequest(quint16 port, const QByteArray& request,
                         const QHostAddress& from = QHostAddress::LocalHost);

// A GET of the path with "Connection: close", a Host header and any extra header lines.
QByteArray GetRequest(const QByteArray& path, const QByteArray& extraHeaders = {},
                      const QByteArray& host = "intranet.test");
