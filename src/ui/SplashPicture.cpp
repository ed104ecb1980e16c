/*
 * Paints the splash picture in code rather than loading it: a fixed-size pixmap filled with a
 * top-to-bottom gradient, three overlapping contact cards drawn by drawCard, then a centred title
 * and subtitle near the top.
 */
#include "SplashPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The same size as the splash window's client area, so the picture fills the window exactly.
const QSize PictureSize(598, 493);

// One card: a rounded frame, a round avatar in the accent colour holding a head and shoulders, and
// four bars standing for lines of text.
void drawCard(QPainter& painter, const QRectF& card, const QColor& accent)
{
    painter.setPen(QPen(QColor(40, 70, 40), 2));
    painter.setBrush(QColor(250, 252, 246));
    painter.drawRoundedRect(card, 12, 12);
    const QRectF face(card.left() + 18, card.top() + 22, 64, 64);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(face);
    painter.setBrush(QColor(250, 252, 246));
    painter.drawEllipse(face.center() + QPointF(0, -8), 14, 14);
    QPainterPath shoulders;
    shoulders.addEllipse(face.center() + QPointF(0, 26), 24, 18);
    // The shoulders ellipse reaches 44 pixels below the avatar's centre, while this clip stops 30
    // below it, so the shoulders end in a flat cut inside the circle.
    painter.setClipRect(face.adjusted(2, 2, -2, -2));
    painter.drawPath(shoulders);
    painter.setClipping(false);
    painter.setBrush(QColor(150, 175, 150));
    for (int line = 0; line < 4; ++line) {
        // The top bar is 120 wide and the others shrink by 18 each: 122, 104, 86.
        const qreal width = line == 0 ? 120 : 140 - line * 18;
        painter.drawRoundedRect(QRectF(card.left() + 98, card.top() + 28 + line * 16, width, 8), 4,
                                4);
    }
}

} // namespace

QPixmap SplashPicture()
{
    QPixmap picture(PictureSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, PictureSize.height());
    sky.setColorAt(0, QColor(192, 220, 192));
    sky.setColorAt(0.65, QColor(88, 140, 96));
    sky.setColorAt(1, QColor(34, 72, 44));
    painter.fillRect(picture.rect(), sky);

    // Each card sits 50 left of and 40 below the one before, and they are drawn back to front, so
    // each covers part of the previous one.
    drawCard(painter, QRectF(300, 150, 250, 120), QColor(70, 130, 180));
    drawCard(painter, QRectF(250, 190, 250, 120), QColor(200, 120, 60));
    drawCard(painter, QRectF(200, 230, 250, 120), QColor(60, 140, 80));

    QFont title(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    painter.setFont(title);
    painter.setPen(QColor(24, 56, 32));
    painter.drawText(QRect(0, 30, PictureSize.width(), 50), Qt::AlignCenter,
                     QStringLiteral("Veltrano"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 18);
    painter.setFont(subtitle);
    painter.drawText(QRect(0, 82, PictureSize.width(), 34), Qt::AlignCenter,
                     QStringLiteral("Contact Manager"));
    return picture;
}
