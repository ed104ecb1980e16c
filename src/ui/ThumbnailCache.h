#pragma once

#include "Table.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TableFile;

// The contacts' pictures fitted to the panels of the views, read and decoded on demand away
// from the user-interface thread and kept by contact key, so that scrolling through many
// contacts decodes each picture once and painting never waits for the contacts file. Only the
// pictures asked for last wait to be decoded: those of panels scrolled past are dropped, so
// scrolling through a million contacts decodes no more than the panels shown. The pictures are
// read through connections of their own to the contacts file, so painting never moves the
// contacts table.
class ThumbnailCache : public QObject, private TableObserver {
    Q_OBJECT
public:
    // Turns a stored picture into one fitted into the box; runs on the decoding threads.
    using Decoder = std::function<QImage(const QByteArray& bytes, const QSize& box)>;

    explicit ThumbnailCache(Table& photos, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The contact's picture fitted into the box; null while it is being read and decoded, and
    // when the contact has none or it cannot be read.
    QImage picture(qint32 contactKey, const QSize& box);
    // After bulk changes: forgets every picture and reopens the file.
    void clear();
    // How many pictures may wait to be decoded: the panels shown and a few more. Older ones
    // are dropped, and asked for again if they are shown again.
    void setWaitingLimit(int pictures);
    int waitingLimit() const;
    // The decoding threads, at most this many at once.
    int decodingThreads() const { return m_decoders.maxThreadCount(); }
    // JPEGs are decoded straight at the size shown; tests count decodes with their own.
    void setDecoder(Decoder decoder);

signals:
    // A picture asked for has been decoded.
    void pictureReady();

private:
    // What tells that a contact's picture changed: its size and the contact's last save.
    struct Stamp {
        qint64 size = 0;
        double modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Request {
        quint64 key = 0;
        qint32 contactKey = 0;
        QSize box;
    };
    // What the decoding threads share with the user-interface thread.
    struct Shared {
        std::mutex mutex;
        std::deque<Request> waiting; // the newest last
        size_t limit = 80;
        QString fileName;
        quint64 generation = 0; // raised by clear(): connections and results of before go
        int busyThreads = 0;
        std::vector<std::unique_ptr<TableFile>> idleFiles;
        Decoder decoder;
    };
    struct Loaded {
        QImage image;
        QByteArray undecoded; // a picture the decoder could not read, for the metafile path
    };

    static quint64 cacheKey(qint32 contactKey, const QSize& box);
    void tableChanged() override;
    void forget(qint32 contactKey);
    // Moves a waiting request to the newest place, or adds it; drops the oldest beyond the limit.
    void request(const Request& wanted);
    // A decoding thread's work: the newest waiting picture, until none waits.
    static void decodeWaiting(const std::shared_ptr<Shared>& shared, ThumbnailCache* cache);
    static QByteArray readPicture(Shared& shared, qint32 contactKey, quint64 generation);
    void decoded(quint64 key, qint32 contactKey, quint64 generation, Loaded loaded, QSize box);

    Table& m_photos;
    std::shared_ptr<Shared> m_shared;
    QCache<quint64, QImage> m_images;
    QHash<qint32, QList<quint64>> m_keysOfContact;
    QHash<qint32, Stamp> m_stamps;
    QSet<quint64> m_pending; // waiting or being decoded
    QThreadPool m_decoders;
};
