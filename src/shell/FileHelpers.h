#pragma once

#include <QString>

// The size of the file in bytes; 0 when there is no such file.
qint64 FileSizeOf(const QString& path);

// Copies the whole source file into a new (or overwritten) destination file. Answers success.
bool CopyFileStream(const QString& sourcePath, const QString& destinationPath);
