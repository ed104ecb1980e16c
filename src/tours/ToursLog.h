#pragma once

#include <QLoggingCategory>

// Messages of the guided tours: steps that cannot point where they should.
Q_DECLARE_LOGGING_CATEGORY(lcTours)
