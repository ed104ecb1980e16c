/*
 * Paints two small flags into pixmaps of any requested size. Every line width, stripe and shape is
 * scaled from the pixmap's height or width, so one routine serves every size.
 */
#include "FlagPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace FlagPictures {

// The Union Flag: the crosses of St Andrew, St Patrick and St George on blue.
QPixmap english(const QSize& size)
{
    QPixmap flag(size);
    flag.fill(QColor(1, 33, 105));
    QPainter painter(&flag);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // All widths are in thirtieths of the height. For a height of 30 pixels, unit is 1, so the
    // white diagonals are 6 pixels wide and the red ones over them are 2.
    const qreal unit = h / 30.0;
    painter.setPen(QPen(Qt::white, 6 * unit));
    // The white diagonals are drawn before the narrower red ones, so a white edge stays on each
    // side of the red.
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(w, 0), QPointF(0, h));
    painter.setPen(QPen(QColor(200, 16, 46), 2 * unit));
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(w, 0), QPointF(0, h));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white cross, 10 units wide, is painted before the red cross, 6 units wide, which leaves
    // a 2-unit white edge on each side of the red.
    painter.drawRect(QRectF(0, h / 2 - 5 * unit, w, 10 * unit));
    painter.drawRect(QRectF(w / 2 - 5 * unit, 0, 10 * unit, h));
    painter.setBrush(QColor(200, 16, 46));
    painter.drawRect(QRectF(0, h / 2 - 3 * unit, w, 6 * unit));
    painter.drawRect(QRectF(w / 2 - 3 * unit, 0, 6 * unit, h));
    return flag;
}

// Green and red, two to three, with the armillary sphere and the shield on the border.
QPixmap portuguese(const QSize& size)
{
    // No fill is needed, because the two rectangles below cover the whole pixmap.
    QPixmap flag(size);
    QPainter painter(&flag);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // The border between green and red lies at two fifths of the width. For a width of 50 it falls
    // at x = 20, where the ring and the shield are centred.
    const qreal border = w * 2 / 5;
    painter.fillRect(QRectF(0, 0, border, h), QColor(0, 102, 0));
    painter.fillRect(QRectF(border, 0, w - border, h), QColor(255, 0, 0));
    const qreal radius = h / 4;
    // qMax keeps the outlines at least one pixel wide on tiny flags. With a height of 12, h / 20
    // gives 0.6, which is raised to 1.
    painter.setPen(QPen(QColor(255, 255, 0), qMax<qreal>(1, h / 20)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(border, h / 2), radius, radius);
    painter.setPen(QPen(Qt::white, qMax<qreal>(1, h / 40)));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawRect(QRectF(border - radius / 2, h / 2 - radius * 0.6, radius, radius * 1.1));
    return flag;
}

} // namespace FlagPictures
