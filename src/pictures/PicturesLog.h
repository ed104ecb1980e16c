#pragma once

#include <QLoggingCategory>

// Messages of the picture handling: errors it gets past without stopping.
Q_DECLARE_LOGGING_CATEGORY(lcPictures)
