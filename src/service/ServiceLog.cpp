/*
 * Defines the logging category for the online service client's messages.
 */
#include "ServiceLog.h"

Q_LOGGING_CATEGORY(lcService, "veltrano.service")
