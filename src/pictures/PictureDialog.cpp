/*
 * Builds the file-dialog filter string for choosing a picture. The first entry lists every
 * readable extension as a lower-case wildcard, and the fixed older entries follow. Only the first
 * caption passes through the translator.
 */
#include "PictureDialog.h"

#include "PictureFormats.h"

#include <QFileInfo>

QString PictureDialogFilter(const std::function<QString(const QString&)>& translate)
{
    const QString allPictures = QStringLiteral("All pictures");
    QStringList patterns;
    // Each extension keeps its dot, so ".BMP" becomes "*.bmp". The entry follows the order of
    // ReadPictureExtensions.
    for (const QString& extension : ReadPictureExtensions())
        patterns << QLatin1Char('*') + extension.toLower();
    return (translate ? translate(allPictures) : allPictures) + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") +
           QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;"
                          "JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp);;"
                          "Icons (*.ico);;"
                          "Power Point (*.ppt);;"
                          "Power Point (*.pps)");
}

QString PictureDirectoryOf(const QString& pickedFile)
{
    // The result is absolute even when the picked name is relative.
    return QFileInfo(pickedFile).absolutePath();
}
