#include "ShortDate.h"

#include <QLocale>
#include <QRegularExpression>

QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString ShortDateText(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, ShortDateFormat()) : QString();
}

QDate ShortDateFromText(const QString& text)
{
    return QLocale().toDate(text.trimmed(), ShortDateFormat());
}
