#pragma once

#include <QPixmap>

// The small flags beside the language buttons, drawn rather than shipped as files.
namespace FlagPictures {

QPixmap english(const QSize& size);
QPixmap portuguese(const QSize& size);

} // namespace FlagPictures
