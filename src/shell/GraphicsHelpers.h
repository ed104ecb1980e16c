#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// A colour that stands out on `color`: white on black, black on white, otherwise every bit of
// the colour inverted.
QColor ContrastColor(const QColor& color);

// The icon of the given index in an .ico file, drawn on a new bitmap of the icon's size, and
// the number of icons the file holds. Index -1 answers only the count; a file that is not an
// icon file answers a null bitmap and 0.
struct IconPicture {
    QImage bitmap;
    int count = 0;
};
IconPicture IconBitmap(const QString& path, int index);
