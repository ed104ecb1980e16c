#pragma once

#include "Clock.h"

// A clock that stands still at the time a test gives it.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2024, 3, 15), QTime(10, 30)))
        : current(std::move(now))
    {
    }
    QDateTime now() const override { return current; }
    QDateTime current;
};
