/*
 * Defines the logging category that picture code writes its warnings to.
 */
#include "PicturesLog.h"

Q_LOGGING_CATEGORY(lcPictures, "veltrano.pictures")
