#pragma once

#include <QLoggingCategory>

// Messages of the import and export: errors it gets past without stopping.
Q_DECLARE_LOGGING_CATEGORY(lcExchange)
