#pragma once

#include <QByteArray>
#include <QImage>

// The stored display picture: baseline JPEG at quality 70.
QByteArray EncodeJpeg70(const QImage& picture);

// A Windows bitmap file at 16 bits per pixel (5 bits each of red, green and blue, rows bottom
// up), the form of the contacts' 50 × 50 icon.
QByteArray EncodeBmp16(const QImage& picture);
