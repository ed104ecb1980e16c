/*
 * Turns a stored picture field into an image for a picture control, trying JPEG first and falling
 * back to a metafile.
 */
#include "ShowPictureBlob.h"

#include "Metafile.h"
#include "PictureImport.h"
#include "PicturesLog.h"
#include "Table.h"

#include <exception>

QImage StoredPictureImage(const QByteArray& bytes, const QSize& metafileSize)
{
    if (bytes.isEmpty())
        return {};
    const QImage jpeg = QImage::fromData(bytes, "jpeg");
    if (!jpeg.isNull())
        return jpeg;
    return RenderMetafile(bytes, metafileSize.isEmpty() ? MetafileSize(bytes) : metafileSize);
}

void ShowPictureBlob(const Table& table, const QString& field, PictureControl& control)
{
    QImage picture;
    try {
        // A read error on the field leaves the picture null, so the control is hidden rather than
        // the error leaving here.
        picture = StoredPictureImage(table.asBlob(field), control.size);
    } catch (const std::exception& error) {
        qCWarning(lcPictures) << "The stored picture could not be read:" << error.what();
    }
    control.picture = picture;
    control.visible = !picture.isNull();
}
