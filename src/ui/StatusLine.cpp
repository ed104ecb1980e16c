#include "StatusLine.h"

#include "TranslateText.h"

QString StatusLineCaption(int resultCount, int scrollPosition, const ViewMode& mode)
{
    QString text = resultCount == 0
                       ? TranslateText(QStringLiteral("No contacts."))
                       : QString::number(scrollPosition + 1) +
                             TranslateText(QStringLiteral(" of ")) + QString::number(resultCount) +
                             TranslateText(QStringLiteral(" contacts."));
    if (mode.groupView)
        text += TranslateText(QStringLiteral("  ALBUM")) + QStringLiteral(" = \"") +
                mode.groupText + QLatin1Char('"');
    else if (mode.searchView)
        text += TranslateText(QStringLiteral("  Search filter is on."));
    return QStringLiteral("Veltrano Contact Manager - ") + text;
}
