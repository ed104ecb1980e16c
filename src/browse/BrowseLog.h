#pragma once

#include <QLoggingCategory>

// Messages of the search and browsing: errors it gets past without stopping.
Q_DECLARE_LOGGING_CATEGORY(lcBrowse)
