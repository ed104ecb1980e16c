/*
 * Defines the shell's logging category under the name veltrano.shell.
 */
#include "ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "veltrano.shell")
