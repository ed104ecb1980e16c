#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

// The fuzzer's bytes, as a QByteArray or as a file for readers that take a path.
inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the bytes to one file per process under the temporary directory and answers its
// path; the file is overwritten by every input.
inline QString fuzzFile(const uint8_t* data, size_t size, const QString& name)
{
    static const QString directory = [] {
        const QString path = QDir::temp().filePath(QStringLiteral("veltrano-fuzz-%1")
                                                        .arg(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    const QString path = directory + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
