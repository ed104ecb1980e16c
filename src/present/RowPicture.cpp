/*
 * Keeps the row picture file in step with the row being printed. An empty or undecodable stored
 * picture truncates the file and answers a null image. Otherwise the decoded picture is saved as a
 * BMP and answered even when that save fails.
 */
#include "RowPicture.h"

#include "PresentLog.h"
#include "ShowPictureBlob.h"

#include <QFile>

namespace {

void emptyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qCWarning(lcPresent) << "The row picture file could not be emptied:" << path
                             << file.errorString();
}

} // namespace

QImage PrepareRowPicture(const QByteArray& storedPicture, const QString& rowPictureFile)
{
    if (storedPicture.isEmpty()) {
        emptyFile(rowPictureFile);
        return {};
    }
    const QImage picture = StoredPictureImage(storedPicture);
    if (picture.isNull()) {
        qCWarning(lcPresent) << "A contact's picture does not decode; it prints without one";
        emptyFile(rowPictureFile);
        return {};
    }
    if (!picture.save(rowPictureFile, "BMP"))
        qCWarning(lcPresent) << "The row picture file could not be written:" << rowPictureFile;
    return picture;
}
