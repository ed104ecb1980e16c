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
    const double fraction = std::fabs(dayNumber - whole);
    const int ms = static_cast<int>(std::llround(fraction * msPerDay));
    return QDateTime(toDate(dayNumber), QTime(0, 0)).addMSecs(ms);
}

} // namespace DayNumber
