/*
 * Defines the logging category that the window code writes its warnings to.
 */
#include "UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "veltrano.ui")
