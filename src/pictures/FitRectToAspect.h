#pragma once

#include <QRect>

// Narrows the rectangle to the picture's proportions and centres it in the space it had. A
// rectangle or picture without a positive size leaves the rectangle as it is.
QRect FitRectToAspect(const QRect& rect, int pictureWidth, int pictureHeight);
