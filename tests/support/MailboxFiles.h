#pragma once

#include <QByteArray>

// Received messages as a mail program stores them, for tests and benchmarks.
struct TestMessage {
    QByteArray from; // the whole From header value; empty leaves the header out
    QByteArray messageId; // with its angle brackets; empty leaves the header out
    QByteArray body = "Hello.\n";
    QByteArray extraHeaders; // whole lines, each ending in "\n"
};

// One message in RFC 5322 form.
inline QByteArray messageText(const TestMessage& message)
{
    QByteArray text;
    if (!message.from.isEmpty())
        text += "From: " + message.from + "\n";
    text += "To: me@example.org\nSubject: Greetings\nDate: Mon, 7 Dec 2026 10:00:00 +0000\n";
    if (!message.messageId.isEmpty())
        text += "Message-ID: " + message.messageId + "\n";
    text += message.extraHeaders;
    text += "\n" + message.body;
    if (!text.endsWith('\n'))
        text += '\n';
    return text;
}

// The message as one entry of an mbox file: its "From " line, body lines that begin with
// "From " quoted, and the blank line that separates it from the next.
inline QByteArray mboxEntry(const TestMessage& message)
{
    QByteArray text = messageText(message);
    text.replace("\nFrom ", "\n>From ");
    return "From sender@example.org Mon Dec  7 10:00:00 2026\n" + text + "\n";
}
