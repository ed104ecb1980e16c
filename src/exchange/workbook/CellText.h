#pragma once

#include <QString>

// Cell values as the import takes them: text. Numbers are written out in full (a phone number
// typed as a number reads "912345678", not "9.12346E+08"); dates in the user's short date
// format, which the import reads back as a date.
QString NumberCellText(double value);
// A date kept as a count of days since the workbook's epoch (1899-12-30, or 1904-01-01).
QString SerialDateCellText(double serial, bool epoch1904);
// A date written as year-month-day ("2024-03-15", perhaps followed by a time).
QString IsoDateCellText(const QString& text);
