/*
 * Gathers an import's unread dates and left-out items into lists capped at ten lines, counts the
 * overflow, and joins it all into the closing message.
 */
#include "ImportReport.h"

#include "TranslateText.h"

void ImportReport::unreadDate(qsizetype row, const QString& column, const QString& text)
{
    // Once ten dates are listed, further ones are only counted.
    if (m_listed.size() == MaximumListed) {
        ++m_unlisted;
        return;
    }
    m_listed << TranslateText(QStringLiteral("Row ")) + QString::number(row) +
                    QStringLiteral(", ") + column + QStringLiteral(": \"") + text +
                    TranslateText(QStringLiteral("\" is not a date."));
}

void ImportReport::leftOut(const QString& sentence)
{
    // Left-out sentences are added only while they and the listed dates together number fewer than
    // ten; any more are only counted.
    if (m_leftOut.size() + m_listed.size() >= MaximumListed) {
        ++m_unlisted;
        return;
    }
    m_leftOut << sentence;
}

QString ImportReport::closingMessage() const
{
    QStringList lines{TranslateText(QStringLiteral("Number of contacts imported: ")) +
                      QString::number(count)};
    if (!m_listed.isEmpty()) {
        lines << TranslateText(QStringLiteral("Values that could not be read were left empty:"));
        lines << m_listed;
    }
    if (!m_leftOut.isEmpty()) {
        lines << TranslateText(QStringLiteral("Left out:"));
        lines << m_leftOut;
    }
    // The overflow of both lists is reported as a single number.
    if (m_unlisted > 0)
        lines << TranslateText(QStringLiteral("Further values not listed: ")) +
                     QString::number(m_unlisted);
    return lines.join(QLatin1Char('\n'));
}
