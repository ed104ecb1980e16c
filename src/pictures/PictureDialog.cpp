#include "PictureDialog.h"

#include <QFileInfo>

QString PictureDialogFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;"
                          "JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp);;"
                          "Icons (*.ico);;"
                          "Power Point (*.ppt);;"
                          "Power Point (*.pps)");
}

QString PictureDirectoryOf(const QString& pickedFile)
{
    return QFileInfo(pickedFile).absolutePath();
}
