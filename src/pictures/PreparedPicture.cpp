#include "PreparedPicture.h"

#include "FitRectToAspect.h"
#include "Metafile.h"
#include "PictureDecoder.h"
#include "PictureEncoding.h"
#include "PictureFormats.h"

#include <QPainter>

namespace {

// The picture in a form that reduces smoothly: with any transparency (an alpha channel or a
// palette with translucent entries), premultiplied 32-bit, so that partly transparent pixels
// stay partly transparent instead of snapping to a hard edge.
QImage smoothlyScalable(const QImage& picture)
{
    return picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     : picture;
}

// Draws the picture stretched into the rectangle, reducing it with area averaging first.
void drawStretched(QImage& target, const QRect& rect, const QImage& picture)
{
    if (rect.isEmpty())
        return;
    const QImage scalable = smoothlyScalable(picture);
    QPainter painter(&target);
    painter.drawImage(rect.topLeft(), scalable.size() == rect.size()
                                          ? scalable
                                          : scalable.scaled(rect.size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
}

QImage whiteBitmap(const QSize& size)
{
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    return bitmap;
}

QImage iconOf(const SourcePicture& picture)
{
    QImage icon = whiteBitmap(IconSize);
    const QRect rect =
        FitRectToAspect(QRect(0, 0, 49, 49), picture.size.width(), picture.size.height());
    drawStretched(icon, rect, picture.image);
    return icon;
}

} // namespace

PreparedPicture PreparePicture(const PictureSourceBytes& source, const QSize& box,
                               const QSize& controlSize, bool withIcon,
                               const QImage& defaultPicture)
{
    PreparedPicture prepared;
    SourcePicture picture;
    if (!source.bytes.isEmpty())
        picture = DecodePicture(source.bytes, source.extension, box);
    prepared.decoded = !picture.isNull();
    if (!prepared.decoded)
        picture = {defaultPicture, defaultPicture.size()};
    if (picture.isNull())
        return prepared;

    const QRect fitted = FittedPictureRect(box, picture.size);
    QImage working = whiteBitmap(fitted.size() + QSize(1, 1));
    drawStretched(working, fitted, picture.image);
    if (IsMetafileExtension(source.extension)) {
        prepared.stored = source.bytes;
        prepared.shown =
            RenderMetafile(source.bytes, controlSize.isEmpty() ? fitted.size() : controlSize);
        if (prepared.shown.isNull())
            prepared.shown = working;
    } else {
        prepared.stored = EncodeJpeg70(working);
        prepared.shown = working;
    }
    if (withIcon)
        prepared.icon = EncodeBmp16(iconOf(picture));
    return prepared;
}
