#include "Clock.h"

#include <atomic>
#include <ctime>

QDateTime SystemClock::now() const
{
    // Qt reads the time zone afresh for every local time it makes, a file look-up each time,
    // while bulk saves stamp thousands of rows a second. Reading it once a second follows a
    // change of zone all the same.
    static std::atomic<std::time_t> zoneReadAt{-1};
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const std::time_t second = std::time_t(ms / 1000);
    if (zoneReadAt.exchange(second) != second)
        tzset();
    std::tm local{};
    localtime_r(&second, &local);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}
