#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates in files and date fields follow the locale's short format, with the year always in
// four digits so that a date written today reads back as the same date.
QString ShortDateFormat(const QLocale& locale = QLocale());
QString ShortDateText(const QDate& date);
QDate ShortDateFromText(const QString& text);
