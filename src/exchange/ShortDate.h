#pragma once

#include <QDate>
#include <QString>

// Dates in files follow the user's locale's short format, with the year always in four
// digits so that a file written today reads back as the same date.
QString ShortDateFormat();
QString ShortDateText(const QDate& date);
QDate ShortDateFromText(const QString& text);
