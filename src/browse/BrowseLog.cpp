/*
 * Defines the logging category behind the browsing code's warnings and notices.
 */
#include "BrowseLog.h"

Q_LOGGING_CATEGORY(lcBrowse, "veltrano.browse")
