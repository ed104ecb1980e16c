#pragma once

#include <QLoggingCategory>

// Messages of the windows: errors it gets past without stopping.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
