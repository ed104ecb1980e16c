/*
 * Shrinks one side of the rectangle so its proportions match the picture's; the products are
 * 64-bit, so large sizes cannot overflow.
 */
#include "FitRectToAspect.h"

#include <cmath>

QRect FitRectToAspect(const QRect& rect, int pictureWidth, int pictureHeight)
{
    const qint64 W = rect.width();
    const qint64 H = rect.height();
    const qint64 w = pictureWidth;
    const qint64 h = pictureHeight;
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0 || W * h == w * H)
        return rect;
    QRect fitted = rect;
    if (W * h > w * H) { // the rectangle is relatively wider
        // A 200 by 100 rectangle at 0,0 with a square picture gets width 100 and left (200 - 100)
        // / 2 = 50.
        const int width = int(std::lround(double(w) * double(H) / double(h)));
        fitted.setLeft(int(std::lround(double(W - width) / 2.0 + rect.left())));
        fitted.setWidth(width);
    } else {
        const int height = int(std::lround(double(h) * double(W) / double(w)));
        fitted.setTop(int(std::lround(double(H - height) / 2.0 + rect.top())));
        fitted.setHeight(height);
    }
    return fitted;
}
