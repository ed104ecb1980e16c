#pragma once

#include <QDateTime>

// The one source of "now", so that date rules can be tried at any date.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The local date and time, held as an offset from UTC.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};
