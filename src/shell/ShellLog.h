#pragma once

#include <QLoggingCategory>

// Messages of the shell: the translation table read at start, files it could not read.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
