#include "DayNumber.h"

#include <cmath>

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
} // namespace

namespace DayNumber {

double fromDate(const QDate& value)
{
    return static_cast<double>(epoch.daysTo(value));
}

double fromDateTime(const QDateTime& value)
{
    const double days = fromDate(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / msPerDay;
    // Before the epoch the fraction still counts forward from midnight, as the day number's
    // absolute value: -1.25 is 29 December 1899, 06:00.
    return days < 0 ? days - fraction : days + fraction;
}

QDate toDate(double dayNumber)
{
    return epoch.addDays(static_cast<qint64>(std::trunc(dayNumber)));
}

QDateTime toDateTime(double dayNumber)
{
    const double whole = std::trunc(dayNumber);
    const qint64 ms = std::llround(std::fabs(dayNumber - whole) * msPerDay);
    // The fraction is the time on the clock, as fromDateTime takes it, also on the days the
    // clocks change; one that rounds up to a whole day is the next midnight.
    const qint64 day = qint64(msPerDay);
    return QDateTime(toDate(dayNumber).addDays(ms / day),
                     QTime::fromMSecsSinceStartOfDay(int(ms % day)));
}

} // namespace DayNumber
