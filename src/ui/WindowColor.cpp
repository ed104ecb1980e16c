#include "WindowColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace WindowColor {

namespace {
// A system colour is its index with the top bit set; index 1 is the desktop.
constexpr int DesktopIndex = 1;
} // namespace

QColor fromStored(int stored)
{
    if (stored < 0) {
        const int index = stored & 0xFF;
        const QPalette palette = QGuiApplication::palette();
        return index == DesktopIndex ? palette.color(QPalette::Dark)
                                     : palette.color(QPalette::Window);
    }
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

int toStored(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace WindowColor
