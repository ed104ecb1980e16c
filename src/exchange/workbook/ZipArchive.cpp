#include "ZipArchive.h"

#include <QFile>
#include <zip.h>

namespace {

// One entry of an archive, inflated as the reader asks for it.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file* file) : m_file(file) { open(QIODevice::ReadOnly); }
    ~ZipEntryDevice() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(size));
        if (read < 0)
            setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file* m_file;
};

} // namespace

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
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::contains(const QString& name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<QIODevice> ZipArchive::entry(const QString& name) const
{
    zip_file* file = m_archive ? zip_fopen(m_archive, name.toUtf8().constData(), 0) : nullptr;
    if (!file)
        return nullptr;
    return std::make_unique<ZipEntryDevice>(file);
}

QByteArray ZipArchive::read(const QString& name) const
{
    const std::unique_ptr<QIODevice> device = entry(name);
    return device ? device->readAll() : QByteArray();
}
