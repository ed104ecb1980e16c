/*
 * Reads zip archives through libzip. ZipArchive opens the file read-only and hands out entries by
 * name. Each ZipEntry is a QIODevice over one open entry: it counts the bytes it unpacks and fails
 * once they pass a bound set by the entry's packed size. After an entry fails, its reads keep
 * failing and errorString holds why; read() turns such a failure into an empty result.
 */
#include "ZipArchive.h"

#include "TranslateText.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zip.h>

ZipEntry::ZipEntry(zip_file* file, quint64 packedSize)
    : m_file(file),
      m_allowed(qMin(ZipArchive::MaximumEntrySize,
                     packedSize * ZipArchive::MaximumPackRatio + ZipArchive::AlwaysAllowedSize))
{
    open(QIODevice::ReadOnly);
}

ZipEntry::~ZipEntry()
{
    zip_fclose(m_file);
}

qint64 ZipEntry::readData(char* data, qint64 size)
{
    // Once failed, every later read also fails, so a reader cannot continue past the limit after
    // one refused read.
    if (m_failed)
        return -1;
    const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(size));
    if (read < 0) {
        m_failed = true;
        setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
        return -1;
    }
    // The running total includes this read. The read that crosses the bound is refused with -1,
    // even though its bytes are already in `data`.
    if ((m_inflated += quint64(read)) > m_allowed) {
        m_failed = true;
        setErrorString(TranslateText(QStringLiteral(
            "The workbook unpacks to far more than its size: it is damaged or made to fill the memory.")));
        return -1;
    }
    return read;
}

QString ZipEntry::readError(const QXmlStreamReader& xml) const
{
    return m_failed ? errorString() : xml.errorString();
}

ZipArchive::ZipArchive(const QString& path, QString& error)
{
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
    }
}

ZipArchive::~ZipArchive()
{
    // zip_discard closes an archive without writing anything back, which is all a read-only
    // archive needs.
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::contains(const QString& name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<ZipEntry> ZipArchive::entry(const QString& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The packed size is needed to set the entry's bound, so an entry whose statistics lack it is
    // treated as absent.
    if (!m_archive || zip_stat(m_archive, name.toUtf8().constData(), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_COMP_SIZE))
        return nullptr;
    zip_file* file = zip_fopen_index(m_archive, stat.index, 0);
    if (!file)
        return nullptr;
    return std::unique_ptr<ZipEntry>(new ZipEntry(file, stat.comp_size));
}

QByteArray ZipArchive::read(const QString& name) const
{
    const std::unique_ptr<ZipEntry> device = entry(name);
    if (!device)
        return {};
    const QByteArray whole = device->readAll();
    // A failed read, including one past the limit, gives an empty result, the same as a missing
    // entry, so callers check only for emptiness.
    return device->failed() ? QByteArray() : whole;
}
