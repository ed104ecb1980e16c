/*
 * Defines the logging category that this code's warnings go to.
 */
#include "PresentLog.h"

Q_LOGGING_CATEGORY(lcPresent, "veltrano.present")
