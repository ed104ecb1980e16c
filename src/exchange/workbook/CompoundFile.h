#pragma once

#include <QByteArray>
#include <QString>

// A compound file (the container of Excel 97-2003 workbooks) holding one stream under the root
// storage: 512-byte sectors, the stream in a chain of its own (padded to the 4096 bytes below
// which streams would go to the mini stream), then the directory, the allocation table and, for
// tables of more than 109 sectors, their index. Answers the whole file.
QByteArray CompoundFileWithStream(const QString& streamName, QByteArray stream);

// Whether the compound file at `path` has a stream called `name`: its directory entries sit
// at multiples of 128 bytes, each with a UTF-16 name, the name's size and the entry's type.
bool CompoundFileHasStream(const QString& path, const QString& name);
