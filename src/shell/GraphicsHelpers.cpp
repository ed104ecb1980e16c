/*
 * Picks a colour that contrasts with another, and reads one icon out of an .ico file onto a fresh
 * bitmap.
 */
#include "GraphicsHelpers.h"

#include <QImageReader>
#include <QPainter>

QColor ContrastColor(const QColor& color)
{
    // The alpha is masked off, so a transparent black still counts as black.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    if (rgb == 0)
        return Qt::white;
    if (rgb == 0xFFFFFF)
        return Qt::black;
    // Example: 0x336699 gives 0xCC9966.
    return QColor::fromRgb(~rgb & 0xFFFFFF);
}

IconPicture IconBitmap(const QString& path, int index)
{
    QImageReader reader(path, "ico");
    IconPicture picture;
    if (!reader.canRead())
        return picture;
    picture.count = reader.imageCount();
    // An index of -1, or one past the last icon, returns here with only the count filled in.
    if (index < 0 || index >= picture.count || !reader.jumpToImage(index))
        return picture;
    const QImage icon = reader.read();
    if (icon.isNull())
        return picture;
    // The icon is painted onto a transparent premultiplied ARGB bitmap, so the result has that
    // format whatever the file holds.
    picture.bitmap = QImage(icon.size(), QImage::Format_ARGB32_Premultiplied);
    picture.bitmap.fill(Qt::transparent);
    QPainter(&picture.bitmap).drawImage(0, 0, icon);
    return picture;
}
