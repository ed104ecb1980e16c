#pragma once

#include <QLoggingCategory>

// Messages of the intranet server: requests it could not answer, a port it could not take.
Q_DECLARE_LOGGING_CATEGORY(lcIntranet)
