#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

class QXmlStreamReader;
struct zip;
struct zip_file;

// One entry of an archive, inflated as it is read, a piece at a time. An entry that unpacks to
// more than ZipArchive::MaximumEntrySize, or to far more than it takes in the archive (real
// workbooks pack a few dozen to one, a zip bomb thousands to one), fails once it shows it.
class ZipEntry : public QIODevice {
public:
    ~ZipEntry() override;

    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    // Why reading the entry as XML stopped: the entry's own failure first, else the XML's.
    QString readError(const QXmlStreamReader& xml) const;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    friend class ZipArchive;
    ZipEntry(zip_file* file, quint64 packedSize);

    zip_file* m_file;
    quint64 m_allowed;
    quint64 m_inflated = 0;
    bool m_failed = false;
};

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
    // The entry; null when the archive has no such entry.
    std::unique_ptr<ZipEntry> entry(const QString& name) const;
    // A small entry whole; empty when there is none or it cannot be read.
    QByteArray read(const QString& name) const;

    static constexpr quint64 MaximumEntrySize = quint64(1) << 30;
    static constexpr quint64 MaximumPackRatio = 100;
    static constexpr quint64 AlwaysAllowedSize = quint64(1) << 20; // whatever its packed size

private:
    zip* m_archive = nullptr;
};
