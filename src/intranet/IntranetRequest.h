#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the request handler reads of one request.
struct IntranetRequest {
    QString accept; // the "Accept" header
    QString host;   // the "Host" header
    QString path;   // the request path, decoded, with its leading "/"
    // The parameters, query first, then posted form fields: "name=value", or the bare name
    // of a parameter given without "=".
    QStringList entries;
};

// One answer: its status, its content type (none when empty) and its body.
struct IntranetAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};
