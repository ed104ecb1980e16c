#pragma once

#include <QColor>

// Colours as the settings file stores them: 0x00BBGGRR, system colours negative.
namespace WindowColor {

QColor fromStored(int stored);
int toStored(const QColor& color);

} // namespace WindowColor
