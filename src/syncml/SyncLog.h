#pragma once

#include <QLoggingCategory>

// Messages of the SyncML client: sessions that failed and why. Passwords and the
// credentials of the header never reach this category.
Q_DECLARE_LOGGING_CATEGORY(lcSync)
