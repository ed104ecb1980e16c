#pragma once

#include <QDate>
#include <QDateTime>

// Dates are kept as day numbers: days since 30 December 1899, the fraction being the time of day.
namespace DayNumber {

double fromDateTime(const QDateTime& value);
double fromDate(const QDate& value);
QDateTime toDateTime(double dayNumber);
QDate toDate(double dayNumber);

} // namespace DayNumber
