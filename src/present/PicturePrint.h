#pragma once

class QImage;
class QPagedPaintDevice;

// Prints one picture on one page, scaled proportionally to fill the page's printable area and
// centred in it. Answers false when the device could not be drawn on.
bool PrintPictureScaled(const QImage& picture, QPagedPaintDevice& device);
