#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

struct zip;
struct zip_file;

// A zip archive opened for reading (the container of .xlsx and .ods workbooks).
class ZipArchive {
public:
    // An archive that cannot be opened is not open(); `error` says why.
    ZipArchive(const QString& path, QString& error);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_archive != nullptr; }
    bool contains(const QString& name) const;
    // The entry as a device that reads it as it is inflated, a piece at a time; null when the
    // archive has no such entry.
    std::unique_ptr<QIODevice> entry(const QString& name) const;
    // A small entry whole; empty when there is none.
    QByteArray read(const QString& name) const;

private:
    zip* m_archive = nullptr;
};
