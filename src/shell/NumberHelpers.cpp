#include "NumberHelpers.h"

#include <cmath>

// Shrinks a rectangle to a picture's aspect ratio and centres it. The new rectangle's position is
// measured from 0,0, not from the rectangle's old corner.
void FitRectToPicture(QRect& rect, int pictureHeight, int pictureWidth)
{
    const qint64 width = rect.width();
    const qint64 height = rect.height();
    // A zero or negative size leaves the rectangle untouched, as do equal ratios.
    if (width <= 0 || height <= 0 || pictureHeight <= 0 || pictureWidth <= 0)
        return;
    const qint64 pictureSide = qint64(pictureWidth) * height; // cross products, so no rounding
    const qint64 rectSide = width * qint64(pictureHeight);
    // Example: a 200×100 rectangle and a picture 300 high and 100 wide give 10000 < 60000. The
    // width becomes round(100·100/300) = 33, at x = (200−33)/2 = 83.
    if (pictureSide < rectSide) {
        const int newWidth = int(std::lround(double(pictureWidth) * height / pictureHeight));
        rect = QRect(int((width - newWidth) / 2), 0, newWidth, int(height));
    } else if (pictureSide > rectSide) {
        const int newHeight = int(std::lround(double(pictureHeight) * width / pictureWidth));
        rect = QRect(0, int((height - newHeight) / 2), int(width), newHeight);
    }
}
