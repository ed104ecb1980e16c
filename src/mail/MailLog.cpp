/*
 * Defines the logging category that the mail code's warnings are written to.
 */
#include "MailLog.h"

Q_LOGGING_CATEGORY(lcMail, "veltrano.mail")
