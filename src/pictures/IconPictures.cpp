/*
 * Makes pictures of a program's icons. StandardIconImage decodes every image of one .ico and keeps
 * the one closest to 32 by 32. ExecutableIconsSideBySide takes that image from each icon group and
 * paints them left to right, top-aligned, on a transparent sheet.
 */
#include "IconPictures.h"

#include "ExecutableIcons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>

namespace {

// Wider bitmaps than this are not made; the icons past it are left out.
constexpr int MaxSideBySideWidth = 32767;

int distanceFromStandard(const QImage& image)
{
    return std::abs(image.width() - 32) + std::abs(image.height() - 32);
}

} // namespace

QImage StandardIconImage(const QByteArray& icoFile)
{
    QBuffer buffer;
    buffer.setData(icoFile);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // Only the ico reader is tried, whatever the bytes look like.
    reader.setAutoDetectImageFormat(false);
    QImage best;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        // Strict less keeps the first of equally close images: 16 by 16 and 48 by 48 are both 32
        // away, so whichever comes first stays.
        if (!image.isNull() &&
            (best.isNull() || distanceFromStandard(image) < distanceFromStandard(best)))
            best = image;
    }
    return best;
}

QImage ExecutableIconsSideBySide(const QByteArray& executable)
{
    QList<QImage> icons;
    int width = 0;
    int height = 0;
    for (const QByteArray& file : ExecutableIconFiles(executable)) {
        const QImage icon = StandardIconImage(file);
        // An icon that would pass the width limit is skipped, but a later, narrower one can still
        // fit.
        if (icon.isNull() || width + icon.width() > MaxSideBySideWidth)
            continue;
        icons << icon;
        width += icon.width();
        height = std::max(height, icon.height());
    }
    if (icons.isEmpty())
        return {};
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    int x = 0;
    for (const QImage& icon : icons) {
        painter.drawImage(x, 0, icon);
        x += icon.width();
    }
    return sheet;
}
