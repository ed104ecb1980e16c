#include "StackGifFrames.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// An animation of many large frames would make a bitmap too large to hold; frames that would
// take it past these bounds are left out.
constexpr int MaxStackHeight = 32767;
constexpr qint64 MaxStackPixels = 64 * 1024 * 1024;

} // namespace

QImage StackGifFrames(const QByteArray& gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QList<QImage> frames;
    int width = 0;
    int height = 0;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        const int newWidth = std::max(width, frame.width());
        const int newHeight = height + frame.height();
        if (newHeight > MaxStackHeight || qint64(newWidth) * newHeight > MaxStackPixels)
            break;
        frames << frame;
        width = newWidth;
        height = newHeight;
    }
    if (frames.isEmpty())
        return {};
    QImage stack(width, height, QImage::Format_ARGB32_Premultiplied);
    stack.fill(Qt::transparent);
    QPainter painter(&stack);
    int y = 0;
    for (const QImage& frame : frames) {
        painter.drawImage(0, y, frame);
        y += frame.height();
    }
    return stack;
}
