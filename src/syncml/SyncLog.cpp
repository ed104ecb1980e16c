/*
 * Defines the logging category that the SyncML client's messages are written to.
 */
#include "SyncLog.h"

Q_LOGGING_CATEGORY(lcSync, "veltrano.sync")
