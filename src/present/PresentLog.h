#pragma once

#include <QLoggingCategory>

// Messages of the slide show, its OpenGL scene and the printed reports.
Q_DECLARE_LOGGING_CATEGORY(lcPresent)
