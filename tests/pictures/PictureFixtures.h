#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

// Small picture files made in the tests.

// A picture whose colour changes across it, so that a misplaced or stretched copy shows.
QImage gradientPicture(const QSize& size);
QByteArray encodedPicture(const QImage& picture, const char* format);

// The JPEG with a segment of the given marker (0xE0 to 0xEF for application data) and payload
// right after its start-of-image marker.
QByteArray withJpegSegment(const QByteArray& jpeg, quint8 marker, const QByteArray& payload);
// The payload of an EXIF segment (marker 0xE1) holding just the orientation tag.
QByteArray exifOrientation(int orientation);

// An animated GIF of solid frames of one size, one frame per colour (at most three).
QByteArray solidFramesGif(const QList<QColor>& colours, const QSize& frameSize);

// A placeable Windows metafile: a rectangle of the colour over its whole extent, 1000 × 500
// units at 1000 units per inch.
QByteArray filledRectangleWmf(const QColor& colour);
// An enhanced metafile recorded on a 96 dpi device, its frame 25.4 × 12.7 mm (96 × 48 pixels):
// a rectangle of the colour over the frame's middle, from (24, 12) to (72, 36), which its
// bounds enclose.
QByteArray filledRectangleEmf(const QColor& colour);

// The rows and columns of the picture that hold anything but white.
QRect paintedRect(const QImage& picture);

// An .ico file holding the pictures, in order.
QByteArray iconFile(const QList<QImage>& pictures);

// A minimal 32-bit Windows program whose resources hold one icon group per entry, each group
// with the icon images of that entry.
QByteArray executableWithIcons(const QList<QList<QImage>>& groups);
