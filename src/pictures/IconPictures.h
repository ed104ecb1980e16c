#pragma once

#include <QByteArray>
#include <QImage>

// The image of an icon file at the standard icon size: of the images it holds, the one nearest
// 32 × 32 (the first of equals), at its own size. Null when none decodes.
QImage StandardIconImage(const QByteArray& icoFile);

// Every icon of a Windows program at the standard size, side by side from left to right on
// one transparent bitmap as wide as all of them and as high as the highest. Null when the
// program holds no icon that decodes.
QImage ExecutableIconsSideBySide(const QByteArray& executable);
