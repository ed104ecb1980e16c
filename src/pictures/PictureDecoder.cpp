/*
 * Turns picture bytes into a SourcePicture, choosing the path from the extension through
 * DecodingOf. Raster files go through QImageReader, which applies the orientation tag and, when
 * the reader can scale, decodes no larger than FittedPictureRect of the box. Metafiles are drawn
 * at three times their size with a cap on each side. Icons, GIFs and programs come from their
 * helpers at their own size. FittedPictureRect is both exported and used inside to pick the
 * reduced read size.
 */
#include "PictureDecoder.h"

#include "FitRectToAspect.h"
#include "IconPictures.h"
#include "JpegEnd.h"
#include "Metafile.h"
#include "PictureFormats.h"
#include "PicturesLog.h"
#include "StackGifFrames.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Metafiles are drawn at three times their size for a sharp reduction, but no larger than this
// on either side: the stored pictures are far smaller.
constexpr int MaxMetafileSide = 1920;

// TransformationRotate270 includes the Rotate90 bit in Qt's enum, so every quarter-turn
// orientation counts as sideways, with or without a mirror.
bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Reads the picture upright: the orientation a camera records (EXIF) is applied, and `size`
// is the upright size.
SourcePicture readRaster(const QByteArray& bytes, const QString& extension, const QSize& box)
{
    // The check runs on the raw bytes before any reader is made, so a truncated stream never
    // reaches decoding.
    if (LooksLikeJpeg(bytes) && !JpegReachesItsEnd(bytes)) {
        qCWarning(lcPictures) << "A JPEG picture of" << bytes.size()
                              << "bytes ends before its end marker; it is not read";
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The extension names the reader to try first; the contents decide when it is wrong.
    QImageReader reader(&buffer, extension.mid(1).toLower().toLatin1());
    reader.setAutoTransform(true);
    const bool sideways = turnsSideways(reader.transformation());
    // The reader reports the stored size. A 4000 × 3000 photo tagged for a quarter turn therefore
    // has an upright size of 3000 × 4000.
    const QSize codedSize = reader.size();
    const QSize size = sideways ? codedSize.transposed() : codedSize;
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize fitted = FittedPictureRect(box, size).size().expandedTo(QSize(1, 1));
        // The scaled size is set only when the fitted size is smaller on both sides, so a picture
        // already inside the box is read whole. It is given back in stored orientation, hence the
        // second transpose.
        if (fitted.width() < size.width() && fitted.height() < size.height())
            reader.setScaledSize(sideways ? fitted.transposed() : fitted);
    }
    const QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcPictures) << "A picture could not be read:" << reader.errorString();
    // When the reader could not report a size, the decoded image's size stands in as the picture's
    // own size.
    return {image, size.isValid() ? size : image.size()};
}

SourcePicture renderMetafile(const QByteArray& bytes)
{
    // MetafileSize is empty when the header cannot be read, and tripling keeps it empty, so such
    // files give a null picture.
    const QSize size = MetafileSize(bytes) * 3;
    if (size.isEmpty())
        return {};
    // For example, a metafile of 800 × 600 is wanted at 2400 × 1800, which is drawn at 1920 ×
    // 1440. The returned size stays 2400 × 1800, with the same proportions.
    const QSize drawn =
        size.boundedTo(QSize(MaxMetafileSide, MaxMetafileSide)) == size
            ? size
            : size.scaled(MaxMetafileSide, MaxMetafileSide, Qt::KeepAspectRatio).expandedTo({1, 1});
    return {RenderMetafile(bytes, drawn), size};
}

SourcePicture whole(const QImage& image)
{
    return {image, image.size()};
}

} // namespace

// Each side is first limited to the smaller of box and picture, so nothing is enlarged. Wherever
// FitRectToAspect places its result, it is then moved to the origin.
QRect FittedPictureRect(const QSize& box, const QSize& pictureSize)
{
    const QRect limited(0, 0, std::min(box.width(), pictureSize.width()),
                        std::min(box.height(), pictureSize.height()));
    QRect fitted = FitRectToAspect(limited, pictureSize.width(), pictureSize.height());
    fitted.moveTopLeft(QPoint(0, 0));
    return fitted;
}

SourcePicture DecodePicture(const QByteArray& bytes, const QString& extension, const QSize& box)
{
    // Icons, GIFs and programs ignore the box and report their image's size. None gives a null
    // picture.
    switch (DecodingOf(extension)) {
    case PictureDecoding::Raster:
        return readRaster(bytes, extension, box);
    case PictureDecoding::Icon:
        return whole(StandardIconImage(bytes));
    case PictureDecoding::Metafile:
        return renderMetafile(bytes);
    case PictureDecoding::Gif:
        return whole(StackGifFrames(bytes));
    case PictureDecoding::Executable:
        return whole(ExecutableIconsSideBySide(bytes));
    case PictureDecoding::None:
        break;
    }
    return {};
}
