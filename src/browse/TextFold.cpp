#include "TextFold.h"

QString foldAZ(QStringView text)
{
    QString folded = text.toString();
    for (QChar& c : folded)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return folded;
}
