#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The largest display picture a contact keeps; pictures are never enlarged to it.
inline constexpr QSize MaxPictureSize{640, 640};
// The contacts' small icon, `Thum50x50bmp`.
inline constexpr QSize IconSize{50, 50};

// What a picture file becomes before it reaches a table. Made without touching any table or
// counter, so that it can be made on another thread and give the same result.
struct PreparedPicture {
    // False when the contents could not be decoded and the default picture stands in.
    bool decoded = false;
    // The bytes for the picture field: a JPEG, or the metafile's own bytes.
    QByteArray stored;
    // The 50 × 50 16-bit Windows bitmap, when asked for.
    QByteArray icon;
    // What the picture control shows.
    QImage shown;
    bool isEmpty() const { return stored.isEmpty(); }
};

struct PictureSourceBytes {
    QByteArray bytes;
    QString extension; // upper-case, with its dot
};

// Decodes the source and makes the stored picture: fitted into `box` without enlarging, drawn
// on white into a bitmap one pixel wider and higher than the fitted rectangle, encoded as JPEG
// (metafiles stay as they are). `controlSize` is the size a metafile is shown at. With
// `withIcon`, also the 50 × 50 icon: white, with the picture fitted into (0, 0, 49, 49).
// Undecodable contents take `defaultPicture`; the result is empty when there is none.
PreparedPicture PreparePicture(const PictureSourceBytes& source, const QSize& box,
                               const QSize& controlSize, bool withIcon,
                               const QImage& defaultPicture);
