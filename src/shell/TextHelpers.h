#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

// The text before the first `separator`; `text` keeps what follows it. Without a separator the
// token is the whole text and `text` becomes empty.
QString NextToken(QString& text, const QString& separator);

// The integer in decimal, right-aligned with spaces to `width` (0: no padding).
QString PaddedNumber(qint64 value, int width);

// Skips to the first "+", "-" or digit and reads it with the digits after it; 0 when nothing
// numeric is there (or the number is out of range). `text` keeps what follows the number.
int TakeInteger(QString& text);
// The same reading, leaving the text alone.
int FirstInteger(QStringView text);

// Days, hours, minutes and seconds, as in "1 days 2 h. 0 m. 5 sec." (translated pieces).
QString DurationText(qint64 seconds);

// A byte count with its unit: "512 bytes", "   1.5 Kbytes" ... up to T.
QString SizeText(qint64 bytes, const QString& unit);

// "YYYY-MM-DD HH:MM:SS"; "2000-01-01 10:10:10" for a value that cannot be written.
QString DateTimeText(const QDateTime& value);

// A name made safe for the online service: spaces become "_", control characters at the ends
// go, A-Z and the accented lower-case letters of Portuguese become plain lower-case letters.
QString SimplifyName(const QString& text);

// The text from the 1-based `position` to its end.
QString TailFrom(const QString& text, qsizetype position);

// A new GUID in upper case, without braces: 36 characters in groups of 8-4-4-4-12.
QString NewGuidText();

// Text read from a file of ours: UTF-8, or Windows-1252 where the bytes are not valid UTF-8.
QString DecodeFileText(const QByteArray& bytes);
