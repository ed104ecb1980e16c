/*
 * Defines the logging category through which the intranet server warns.
 */
#include "IntranetLog.h"

Q_LOGGING_CATEGORY(lcIntranet, "veltrano.intranet")
