#pragma once

#include <QString>

// The size of the file in bytes; 0 when there is no such file.
qint64 FileSizeOf(const QString& path);

// Copies the whole source file into a new (or overwritten) destination file. Answers success.
bool CopyFileStream(const QString& sourcePath, const QString& destinationPath);

class QSaveFile;

// Puts the save file in place of the file it replaces, once all that was written reached the
// disk; otherwise the old file stays, the save file is dropped and `error` says why. Answers
// success. (A write that fails while the save file's buffer is flushed at commit() goes
// unnoticed by commit() itself, which would put a cut-short file in place.)
bool CommitWhole(QSaveFile& file, QString* error = nullptr);
