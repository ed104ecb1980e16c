/*
 * Makes the slide show's square pictures and prefetches them on the thread pool. MakeSlidePictures
 * decodes a stored picture once and draws it into a 128-pixel and a 512-pixel square.
 * SlidePrefetch keeps one job per contact key and hands back that job's result.
 */
#include "SlidePictures.h"

#include "FitRectToAspect.h"
#include "ShowPictureBlob.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

QImage SlideSquare(const QImage& picture, int size)
{
    QImage square(size, size, QImage::Format_RGB888);
    square.fill(Qt::white);
    QPainter painter(&square);
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            FitRectToAspect(QRect(0, 0, size, size), picture.width(), picture.height()), picture);
    }
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    // The border is drawn on the last pixel row and column, so it stays inside the square.
    painter.drawRect(0, 0, size - 1, size - 1);
    return square;
}

SlidePictures MakeSlidePictures(const QByteArray& storedPicture)
{
    const QImage picture =
        storedPicture.isEmpty() ? QImage() : StoredPictureImage(storedPicture, QSize(512, 512));
    return {SlideSquare(picture, 128), SlideSquare(picture, 512)};
}

SlidePrefetch::~SlidePrefetch()
{
    clear();
}

void SlidePrefetch::request(qint32 contactKey, const QByteArray& storedPicture)
{
    // A key that was already requested starts no second job and is not counted again.
    if (m_jobs.contains(contactKey))
        return;
    ++m_started;
    m_jobs.insert(contactKey, QtConcurrent::run(MakeSlidePictures, storedPicture));
}

SlidePictures SlidePrefetch::pictures(qint32 contactKey)
{
    const auto job = m_jobs.constFind(contactKey);
    if (job == m_jobs.constEnd())
        return MakeSlidePictures({});
    return job->result();
}

void SlidePrefetch::keepOnly(const QSet<qint32>& contactKeys)
{
    for (auto job = m_jobs.begin(); job != m_jobs.end();) {
        if (contactKeys.contains(job.key())) {
            ++job;
        } else {
            // A dropped job is waited for before it leaves the map, as every job is in clear and
            // so in the destructor.
            job->waitForFinished();
            job = m_jobs.erase(job);
        }
    }
}

void SlidePrefetch::clear()
{
    for (QFuture<SlidePictures>& job : m_jobs)
        job.waitForFinished();
    m_jobs.clear();
}
