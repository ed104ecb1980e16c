/*
 * Small file helpers: a file's size, a copy that streams one file into another, and a QSaveFile
 * commit that also reports a failed flush.
 */
#include "FileHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

qint64 FileSizeOf(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() ? file.size() : 0;
}

bool CopyFileStream(const QString& sourcePath, const QString& destinationPath)
{
    QFile source(sourcePath);
    QFile destination(destinationPath);
    if (!source.open(QIODevice::ReadOnly) ||
        !destination.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The copy runs in blocks of 64 KiB. An empty read before the end, or a short write, returns
    // false and leaves the destination partly written.
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        if (block.isEmpty() || destination.write(block) != block.size())
            return false;
    }
    return true;
}

bool CommitWhole(QSaveFile& file, QString* error)
{
    const bool flushed = file.flush();
    // The reason is read right after the flush, so a failed flush is reported with its own error.
    const QString why = file.errorString();
    if (!flushed)
        file.cancelWriting(); // commit() then drops the save file, keeping the old one
    if (file.commit())
        return true;
    if (error)
        *error = flushed ? file.errorString() : why;
    return false;
}
