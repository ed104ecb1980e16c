#pragma once

#include <QRect>
#include <QtGlobal>
#include <limits>

// low <= value <= high.
constexpr bool InRange(qint64 value, qint64 low, qint64 high)
{
    return low <= value && value <= high;
}

// a divided by b without remainder; the largest 32-bit integer when b is 0, and the quotient
// held to the 32-bit range when it would overflow (the smallest integer divided by -1).
constexpr int SafeDivide(int a, int b)
{
    if (b == 0)
        return std::numeric_limits<int>::max();
    const qint64 quotient = qint64(a) / b;
    return quotient > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : int(quotient);
}

// Shrinks a rectangle at (0, 0) to the picture's proportions, centred in it: a relatively
// narrower picture keeps the height, a relatively wider one the width. Unchanged when the
// proportions agree or any size is 0.
void FitRectToPicture(QRect& rect, int pictureHeight, int pictureWidth);
