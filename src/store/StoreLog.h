#pragma once

#include <QLoggingCategory>

// Messages of the contact store: errors it gets past without stopping.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
