#pragma once

#include "OutgoingMessage.h"

#include <QString>
#include <QStringList>
#include <functional>

// How long a dialogue with a mail server may stall: seconds to connect, and seconds without a
// byte moving or an answer arriving before the server counts as gone.
struct SmtpTimeouts {
    int connectSeconds = 15;
    int stallSeconds = 60;
};

struct SmtpOutcome {
    bool delivered = false;
    QString error;              // why not; empty when delivered
    QStringList refused;        // recipients the server turned down; the others got it
};

// Told of the bytes sent so far and the bytes to send; answers false to stop the transfer.
using SmtpProgress = std::function<bool(qint64 sent, qint64 total)>;

// Sends the message over SMTP (no authentication) to the server at `host`:`port`: the
// subject and display names RFC 2047 encoded where they are not ASCII, the body as a UTF-8
// text part, each attachment as "image/<extension>" in Base64. Every address must be a plain
// address (checked here, before any command goes out). Blocks until done.
SmtpOutcome SendBySmtp(const QString& host, int port, const OutgoingMessage& message,
                       const SmtpTimeouts& timeouts, const SmtpProgress& progress);

// "image/" and the file's extension in lower case, without its dot.
QString AttachmentContentType(const QString& path);
