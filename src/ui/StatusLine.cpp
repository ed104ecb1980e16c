#include "StatusLine.h"

#include "TranslateText.h"

QString StatusLineCaption(int resultCount, int scrollPosition, const ViewMode& mode)
{
    QString text = resultCount == 0
                       ? TranslateText(QStringLiteral("No contacts."))
                       : QString::number(scrollPosition + 1) +
                             TranslateText(QStringLiteral(" of ")) + QString::number(resultCount) +
                             TranslateText(QStringLiteral(" contacts."));
    // The Groups page's buttons join or remove as group view is off or on; the caption says
    // which, since typing an existing group's name turns them to removal.
    if (mode.groupView) {
        text += TranslateText(QStringLiteral("  ALBUM")) + QStringLiteral(" = \"") +
                mode.groupText + QLatin1Char('"') +
                TranslateText(QStringLiteral("  Buttons remove from the album."));
    } else {
        if (mode.searchView)
            text += TranslateText(QStringLiteral("  Search filter is on."));
        const QString groupName = mode.groupText.trimmed();
        if (!groupName.isEmpty())
            text += TranslateText(QStringLiteral("  Buttons join to album")) +
                    QStringLiteral(" \"") + groupName + QStringLiteral("\".");
    }
    // Until then the search lists are empty and searches wait.
    if (mode.indexing)
        text += TranslateText(QStringLiteral("  Indexing the contacts..."));
    return QStringLiteral("Veltrano Contact Manager - ") + text;
}
