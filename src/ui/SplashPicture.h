#pragma once

#include <QPixmap>

// The picture that fills the splash window; the Import page shows a small copy of it.
QPixmap SplashPicture();
