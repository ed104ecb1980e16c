#pragma once

#include "OutgoingMessage.h"

#include <QByteArray>
#include <QString>

// A header value typed by the user as one line: line breaks and other control characters
// become blanks, so that no text can start a header of its own.
QString OneHeaderLine(const QString& text);

// The text as it may stand in a header: itself when it is printable ASCII, otherwise
// RFC 2047 encoded words ("=?UTF-8?B?...?="), each at most 75 characters, split between
// characters and separated by blanks.
QByteArray EncodedHeaderText(const QString& text);

// "Name <address>", the name quoted or encoded as it needs; the bare address without a name.
QByteArray MailboxHeaderText(const MailRecipient& recipient);
