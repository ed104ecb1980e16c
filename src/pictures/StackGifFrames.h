#pragma once

#include <QByteArray>
#include <QImage>

// Every frame of a GIF, one below the other: as wide as the widest frame and as high as all
// frames together, frame i at x 0 and y the sum of the heights before it, on a transparent
// bitmap. Null when no frame decodes.
QImage StackGifFrames(const QByteArray& gif);
