/*
 * Turns raw cell values into import text: numbers keep 15 significant digits, and serial or ISO
 * dates become the short date format.
 */
#include "CellText.h"

#include "ShortDate.h"

#include <QDate>
#include <cmath>

QString NumberCellText(double value)
{
    return QString::number(value, 'g', 15);
}

QString SerialDateCellText(double serial, bool epoch1904)
{
    const QDate epoch = epoch1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // floor drops the time of day: serial 45366.75 from the 1899 epoch gives 2024-03-15.
    return ShortDateText(epoch.addDays(qint64(std::floor(serial))));
}

QString IsoDateCellText(const QString& text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() ? ShortDateText(date) : text;
}
