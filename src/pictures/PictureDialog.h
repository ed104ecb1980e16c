#pragma once

#include <QString>

// The filters of the Photo box's picture dialog, in the file dialog's form.
QString PictureDialogFilter();

// The directory to keep as LastPictureDirectory after the user picked this file; the next
// picture dialog opens there.
QString PictureDirectoryOf(const QString& pickedFile);
