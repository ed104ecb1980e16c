#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A decoded source picture. `size` is the picture's own size, which every fitting uses;
// `image` holds its pixels, possibly read at a reduced size of the same proportions when only
// a smaller picture is wanted.
struct SourcePicture {
    QImage image;
    QSize size;
    bool isNull() const { return image.isNull() || size.isEmpty(); }
};

// Decodes the bytes by their extension (see PictureDecoding). `box` is the largest picture
// that will be made from it; formats that can read at a reduced size (JPEG) are read no
// larger than the picture fitted into it. Pictures come upright, turned as the camera's
// orientation tag says. Undecodable bytes give a null picture, and so does a JPEG stream that
// is cut short.
SourcePicture DecodePicture(const QByteArray& bytes, const QString& extension, const QSize& box);

// The picture's own size fitted into the box, never enlarged: (0, 0, min(box width, width),
// min(box height, height)) narrowed to the picture's proportions and moved to the origin.
QRect FittedPictureRect(const QSize& box, const QSize& pictureSize);
