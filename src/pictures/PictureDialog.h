#pragma once

#include <QString>
#include <functional>

// The filters of the Photo box's picture dialog, in the file dialog's form: first every
// picture the program reads, then the older choices. `translate` turns the first caption into
// the user's language; absent, it stays English.
QString PictureDialogFilter(const std::function<QString(const QString&)>& translate = {});

// The directory to keep as LastPictureDirectory after the user picked this file; the next
// picture dialog opens there.
QString PictureDirectoryOf(const QString& pickedFile);
