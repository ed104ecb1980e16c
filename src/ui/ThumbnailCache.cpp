/*
 * Serves contact thumbnails from a QCache limited by bytes and keyed by contact and box. On a miss
 * it queues a request that pooled threads decode away from the user-interface thread. The queue,
 * file name, generation counter, idle file connections and decoder live in a Shared block guarded
 * by one mutex, which the threads hold through a shared_ptr. A thread takes the newest request,
 * reads the Thumbnail blob through its own connection, decodes it and posts the result back.
 * There, decoded() stores the result only if the generation still matches and the key is still
 * pending.
 */
#include "ThumbnailCache.h"

#include "ShowPictureBlob.h"
#include "TableFile.h"
#include "UiLog.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

// 96 MiB. Each image costs its byte size, so this bounds the decoded pixels held.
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
    : QObject(parent), m_photos(photos), m_shared(std::make_shared<Shared>()), m_images(CacheBytes)
{
    m_shared->decoder = decodeFittedJpeg;
    m_shared->fileName = m_photos.fileName();
    // One core is left to the user-interface thread, with at least one decoding thread.
    m_decoders.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
    m_photos.addObserver(this);
}

ThumbnailCache::~ThumbnailCache()
{
    m_photos.removeObserver(this);
    {
        // Queued requests are dropped before the wait, so running threads find nothing more to
        // take and finish.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->waiting.clear();
    }
    m_decoders.waitForDone();
}

quint64 ThumbnailCache::cacheKey(qint32 contactKey, const QSize& box)
{
    // The contact key goes in the top 32 bits, and the box width and height take 16 bits each:
    // contact 7 at 160×120 gives (7<<32)|(160<<16)|120.
    return (quint64(quint32(contactKey)) << 32) | (quint64(box.width() & 0xFFFF) << 16) |
           quint64(box.height() & 0xFFFF);
}

void ThumbnailCache::setWaitingLimit(int pictures)
{
    const std::lock_guard lock(m_shared->mutex);
    // A limit below one is raised to one.
    m_shared->limit = size_t(qMax(1, pictures));
}

int ThumbnailCache::waitingLimit() const
{
    const std::lock_guard lock(m_shared->mutex);
    return int(m_shared->limit);
}

void ThumbnailCache::setDecoder(Decoder decoder)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->decoder = std::move(decoder);
}

QImage ThumbnailCache::picture(qint32 contactKey, const QSize& box)
{
    const quint64 key = cacheKey(contactKey, box);
    if (const QImage* image = m_images.object(key))
        return *image;
    // An empty box is never queued, so it always yields a null image.
    if (!box.isEmpty())
        request({key, contactKey, box});
    return {};
}

void ThumbnailCache::request(const Request& wanted)
{
    bool startThread = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        Shared& shared = *m_shared;
        const auto waiting = std::find_if(shared.waiting.begin(), shared.waiting.end(),
                                          [&](const Request& r) { return r.key == wanted.key; });
        // A repeated request moves to the back, which is where the threads take from.
        if (waiting != shared.waiting.end()) {
            // Shown again: it goes before the ones shown earlier.
            shared.waiting.erase(waiting);
            shared.waiting.push_back(wanted);
            return;
        }
        // Already queued and taken by a thread, so it is not queued twice.
        if (m_pending.contains(wanted.key))
            return; // being decoded
        // A changed file name makes the pooled connections useless, because they point at the old
        // file.
        if (shared.fileName != m_photos.fileName()) {
            shared.fileName = m_photos.fileName();
            shared.idleFiles.clear();
        }
        shared.waiting.push_back(wanted);
        m_pending.insert(wanted.key);
        // Pictures asked for before the last `limit` belong to panels scrolled past.
        while (shared.waiting.size() > shared.limit) {
            m_pending.remove(shared.waiting.front().key);
            m_keysOfContact[shared.waiting.front().contactKey].removeOne(
                shared.waiting.front().key);
            shared.waiting.pop_front();
        }
        // busyThreads counts workers that were started and have not yet returned. A new worker
        // starts only below the pool's maximum, since each worker drains the queue rather than
        // handling one picture.
        startThread = shared.busyThreads < m_decoders.maxThreadCount();
        if (startThread)
            ++shared.busyThreads;
    }
    m_keysOfContact[wanted.contactKey] << wanted.key;
    // The task keeps its own shared_ptr, so Shared stays alive while it runs.
    if (startThread)
        m_decoders.start([shared = m_shared, this] { decodeWaiting(shared, this); });
}

void ThumbnailCache::decodeWaiting(const std::shared_ptr<Shared>& shared, ThumbnailCache* cache)
{
    for (;;) {
        Request next;
        quint64 generation = 0;
        Decoder decoder;
        {
            const std::lock_guard lock(shared->mutex);
            // busyThreads is lowered under the same lock that finds the queue empty, so a request
            // queued just after sees the lower count and starts a worker.
            if (shared->waiting.empty()) {
                --shared->busyThreads;
                return;
            }
            // Newest first: the panels shown last are decoded before older ones.
            next = shared->waiting.back();
            shared->waiting.pop_back();
            generation = shared->generation;
            // The generation and the decoder are copied under the lock, so the read and the decode
            // run without holding it.
            decoder = shared->decoder;
        }
        Loaded loaded;
        const QByteArray bytes = readPicture(*shared, next.contactKey, generation);
        if (!bytes.isEmpty()) {
            loaded.image = decoder(bytes, next.box);
            if (loaded.image.isNull())
                loaded.undecoded = bytes;
        }
        // The result is posted to the cache's thread, and decoded() runs there.
        QMetaObject::invokeMethod(
            cache,
            [cache, next, generation, loaded = std::move(loaded)] {
                cache->decoded(next.key, next.contactKey, generation, loaded, next.box);
            },
            Qt::QueuedConnection);
    }
}

QByteArray ThumbnailCache::readPicture(Shared& shared, qint32 contactKey, quint64 generation)
{
    std::unique_ptr<TableFile> file;
    QString fileName;
    {
        const std::lock_guard lock(shared.mutex);
        if (!shared.idleFiles.empty()) {
            file = std::move(shared.idleFiles.back());
            shared.idleFiles.pop_back();
        }
        fileName = shared.fileName;
    }
    QByteArray bytes;
    try {
        if (!file)
            file = std::make_unique<TableFile>(fileName, true);
        const FieldList& fields = file->fields();
        // Each field named Thumbnail is checked, and the matching blob is read for the contact
        // key.
        for (int index = 0; index < fields.size(); ++index)
            if (fields[index].name == QLatin1String("Thumbnail"))
                bytes = file->readBlob(index, contactKey);
    } catch (const TableError& error) {
        qCWarning(lcUi) << "A thumbnail could not be read:" << error.message();
        return {}; // the connection goes; the next picture opens another
    }
    const std::lock_guard lock(shared.mutex);
    // A connection is pooled again only if no clear() happened meanwhile; otherwise it is dropped
    // along with the old file.
    if (shared.generation == generation)
        shared.idleFiles.push_back(std::move(file));
    return bytes;
}

void ThumbnailCache::decoded(quint64 key, qint32 contactKey, quint64 generation, Loaded loaded,
                             QSize box)
{
    // remove() also tells whether the key was still pending. A request forgotten or dropped from
    // the queue returns false, and its result is discarded.
    if (generation != m_shared->generation || !m_pending.remove(key))
        return; // forgotten meanwhile
    QImage& image = loaded.image;
    const QByteArray& undecoded = loaded.undecoded;
    if (image.isNull() && !undecoded.isEmpty()) {
        // Not a JPEG: a metafile, drawn here on the user-interface thread.
        image = StoredPictureImage(undecoded, box);
        if (!image.isNull())
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    Q_UNUSED(contactKey)
    m_images.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    emit pictureReady();
}

void ThumbnailCache::forget(qint32 contactKey)
{
    // take() removes the contact's key list, so later requests start a fresh one.
    const QList<quint64> keys = m_keysOfContact.take(contactKey);
    const std::lock_guard lock(m_shared->mutex);
    for (quint64 key : keys) {
        m_images.remove(key);
        m_pending.remove(key);
        std::erase_if(m_shared->waiting, [key](const Request& r) { return r.key == key; });
    }
}

void ThumbnailCache::clear()
{
    m_images.clear();
    m_pending.clear();
    m_keysOfContact.clear();
    m_stamps.clear();
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->waiting.clear();
        // Raising the generation makes the results and connections of threads still running be
        // discarded.
        ++m_shared->generation;
        m_shared->idleFiles.clear();
        m_shared->fileName = m_photos.fileName();
    }
    emit pictureReady();
}

// The contacts table stands on the contact whose picture the user changes: a changed stamp
// there makes its pictures be read again.
void ThumbnailCache::tableChanged()
{
    // Only an active, non-empty table in browse state has a settled current contact to check.
    if (!m_photos.isActive() || m_photos.state() != TableState::Browse || m_photos.isEmpty())
        return;
    try {
        const auto contactKey = qint32(m_photos.asInteger(QStringLiteral("Ordem")));
        const Stamp stamp{m_photos.blobSize(QStringLiteral("Thumbnail")),
                          m_photos.asDate(QStringLiteral("ModificationTime"))};
        const auto known = m_stamps.constFind(contactKey);
        // The first sighting of a contact only records its stamp. A later, different stamp forgets
        // its pictures so that they are read again.
        if (known != m_stamps.cend() && !(*known == stamp)) {
            forget(contactKey);
            emit pictureReady();
        }
        m_stamps.insert(contactKey, stamp);
    } catch (const TableError& error) {
        qCWarning(lcUi) << "A changed picture could not be checked:" << error.message();
    }
}
