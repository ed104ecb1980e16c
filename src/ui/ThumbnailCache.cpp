#include "ThumbnailCache.h"

#include "ShowPictureBlob.h"
#include "TableFile.h"
#include "UiLog.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr qsizetype CacheBytes = 96 * 1024 * 1024;

// A JPEG decoded straight at the size it is shown: the decoder scales while decoding.
QImage decodeFittedJpeg(const QByteArray& bytes, const QSize& box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace

ThumbnailCache::ThumbnailCache(Table& photos, QObject* parent)
    : QObject(parent), m_photos(photos), m_images(CacheBytes)
{
    m_decoders.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
    m_photos.addObserver(this);
}

ThumbnailCache::~ThumbnailCache()
{
    m_photos.removeObserver(this);
    m_decoders.clear();
    m_decoders.waitForDone();
}

quint64 ThumbnailCache::cacheKey(qint32 contactKey, const QSize& box)
{
    return (quint64(quint32(contactKey)) << 32) | (quint64(box.width() & 0xFFFF) << 16) |
           quint64(box.height() & 0xFFFF);
}

QByteArray ThumbnailCache::readPicture(qint32 contactKey)
{
    try {
        if (!m_file) {
            m_file = std::make_unique<TableFile>(m_photos.fileName(), true);
            m_thumbnailField = -1;
            const FieldList& fields = m_file->fields();
            for (int index = 0; index < fields.size(); ++index)
                if (fields[index].name == QLatin1String("Thumbnail"))
                    m_thumbnailField = index;
        }
        return m_thumbnailField < 0 ? QByteArray() : m_file->readBlob(m_thumbnailField, contactKey);
    } catch (const TableError& error) {
        qCWarning(lcUi) << "A thumbnail could not be read:" << error.message();
        m_file.reset(); // tried again with the next picture
        return {};
    }
}

QImage ThumbnailCache::picture(qint32 contactKey, const QSize& box)
{
    const quint64 key = cacheKey(contactKey, box);
    if (const QImage* image = m_images.object(key))
        return *image;
    if (m_pending.contains(key) || box.isEmpty())
        return {};
    const QByteArray bytes = readPicture(contactKey);
    m_keysOfContact[contactKey] << key;
    if (bytes.isEmpty()) {
        m_images.insert(key, new QImage, 1);
        return {};
    }
    m_pending.insert(key);
    m_decoders.start([this, key, contactKey, bytes, box] {
        QImage image = decodeFittedJpeg(bytes, box);
        QMetaObject::invokeMethod(
            this,
            [this, key, contactKey, image, bytes, box] {
                decoded(key, contactKey, image, image.isNull() ? bytes : QByteArray(), box);
            },
            Qt::QueuedConnection);
    });
    return {};
}

void ThumbnailCache::decoded(quint64 key, qint32 contactKey, QImage image,
                             const QByteArray& undecoded, QSize box)
{
    if (!m_pending.remove(key))
        return; // forgotten meanwhile
    if (image.isNull() && !undecoded.isEmpty()) {
        // Not a JPEG: a metafile, drawn here on the user-interface thread.
        image = StoredPictureImage(undecoded, box);
        if (!image.isNull())
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_images.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    emit pictureReady();
}

void ThumbnailCache::forget(qint32 contactKey)
{
    for (quint64 key : m_keysOfContact.take(contactKey)) {
        m_images.remove(key);
        m_pending.remove(key);
    }
}

void ThumbnailCache::clear()
{
    m_images.clear();
    m_pending.clear();
    m_keysOfContact.clear();
    m_stamps.clear();
    m_file.reset();
    emit pictureReady();
}

// The contacts table stands on the contact whose picture the user changes: a changed stamp
// there makes its pictures be read again.
void ThumbnailCache::tableChanged()
{
    if (!m_photos.isActive() || m_photos.state() != TableState::Browse || m_photos.isEmpty())
        return;
    try {
        const auto contactKey = qint32(m_photos.asInteger(QStringLiteral("Ordem")));
        const Stamp stamp{m_photos.blobSize(QStringLiteral("Thumbnail")),
                          m_photos.asDate(QStringLiteral("ModificationTime"))};
        const auto known = m_stamps.constFind(contactKey);
        if (known != m_stamps.cend() && !(*known == stamp)) {
            forget(contactKey);
            emit pictureReady();
        }
        m_stamps.insert(contactKey, stamp);
    } catch (const TableError& error) {
        qCWarning(lcUi) << "A changed picture could not be checked:" << error.message();
    }
}
