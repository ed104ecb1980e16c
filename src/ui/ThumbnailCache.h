#pragma once

#include "Table.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <memory>

class TableFile;

// The contacts' pictures fitted to the panels of the views, decoded on demand away from the
// user-interface thread and kept by contact key, so that scrolling through many contacts
// decodes each picture once. The pictures are read through a connection of their own to the
// contacts file, so painting never moves the contacts table.
class ThumbnailCache : public QObject, private TableObserver {
    Q_OBJECT
public:
    explicit ThumbnailCache(Table& photos, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The contact's picture fitted into the box; null while it is being decoded and when the
    // contact has none or it cannot be read.
    QImage picture(qint32 contactKey, const QSize& box);
    // After bulk changes: forgets every picture and reopens the file.
    void clear();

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
    static quint64 cacheKey(qint32 contactKey, const QSize& box);
    void tableChanged() override;
    void forget(qint32 contactKey);
    QByteArray readPicture(qint32 contactKey);
    void decoded(quint64 key, qint32 contactKey, QImage image, const QByteArray& undecoded,
                 QSize box);

    Table& m_photos;
    std::unique_ptr<TableFile> m_file;
    int m_thumbnailField = -1;
    QCache<quint64, QImage> m_images;
    QHash<qint32, QList<quint64>> m_keysOfContact;
    QHash<qint32, Stamp> m_stamps;
    QSet<quint64> m_pending;
    QThreadPool m_decoders;
};
