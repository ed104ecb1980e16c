#pragma once

#include <QLoggingCategory>

// Messages of the online service client: requests that failed and why. Field values never
// reach this category, so no password can end up in a log.
Q_DECLARE_LOGGING_CATEGORY(lcService)
