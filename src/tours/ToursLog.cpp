/*
 * Defines the logging category that the guided tours' warnings are written to.
 */
#include "ToursLog.h"

Q_LOGGING_CATEGORY(lcTours, "veltrano.tours")
