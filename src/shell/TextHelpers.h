#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The integer at the start of a text: skips to the first "+", "-" or digit and reads it with
// the digits after it; 0 when nothing numeric is there.
int TakeInteger(QStringView text);

// Text read from a file of ours: UTF-8, or Windows-1252 where the bytes are not valid UTF-8.
QString DecodeFileText(const QByteArray& bytes);
