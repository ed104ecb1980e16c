#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>

// A contact's two carousel pictures: white squares of 128 and 512 pixels with a grey outline,
// the contact's picture fitted into them, as RGB bytes ready to become textures.
struct SlidePictures {
    QImage small;
    QImage large;
};

// Draws both squares from a stored picture; safe on any thread. A picture that is missing or
// does not decode leaves the squares white.
SlidePictures MakeSlidePictures(const QByteArray& storedPicture);
QImage SlideSquare(const QImage& picture, int size);

// The carousel's pictures, decoded in the thread pool ahead of the turn that shows them.
class SlidePrefetch {
public:
    ~SlidePrefetch();
    // Starts decoding the contact's picture unless that is under way or done.
    void request(qint32 contactKey, const QByteArray& storedPicture);
    bool requested(qint32 contactKey) const { return m_jobs.contains(contactKey); }
    // The contact's pictures, waiting only when they are still being decoded.
    SlidePictures pictures(qint32 contactKey);
    // Forgets every contact but these, so that only the pictures near the show are held.
    void keepOnly(const QSet<qint32>& contactKeys);
    void clear();
    int decodesStarted() const { return m_started; }

private:
    QHash<qint32, QFuture<SlidePictures>> m_jobs;
    int m_started = 0;
};
