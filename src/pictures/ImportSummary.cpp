/*
 * Builds the closing messages of the import panels from three counts, passing each English piece
 * through an optional translator. The number reported as imported is always scanned minus existing
 * minus invalid, and leftOut appends one sentence for each count that is not zero.
 */
#include "ImportSummary.h"

namespace {

// Applies the optional translator to one English piece, or returns the piece unchanged when there
// is none. It holds only a reference, so it must not outlive the function it was given.
class Pieces {
public:
    explicit Pieces(const TranslateFunction& translate) : m_translate(translate) {}
    QString operator()(const char* text) const
    {
        const QString english = QString::fromLatin1(text);
        return m_translate ? m_translate(english) : english;
    }

private:
    const TranslateFunction& m_translate;
};

// What was left out, after the count of what came in.
QString leftOut(qint32 existing, qint32 invalid, const Pieces& tr)
{
    QString text;
    if (existing != 0)
        text += QLatin1Char(' ') + QString::number(existing) + tr(" already present.");
    if (invalid != 0)
        text += QLatin1Char(' ') + QString::number(invalid) + tr(" invalid.");
    return text;
}

} // namespace

QString ImportSummaryText(qint32 scanned, qint32 existing, qint32 invalid,
                          const TranslateFunction& translate)
{
    const Pieces tr(translate);
    // Example: 10 scanned, 2 existing and 1 invalid give "Imported 7 contact(s) in 640x640 or
    // smaller format (originals remain on disk). 2 already present. 1 invalid." The size pieces
    // never pass through the translator.
    return tr("Imported ") + QString::number(scanned - existing - invalid) +
           tr(" contact(s) in ") + QStringLiteral("640") + QStringLiteral("x") +
           QStringLiteral("640") + tr(" or smaller format (originals remain on disk).") +
           leftOut(existing, invalid, tr);
}

QString SenderImportSummaryText(SenderSource source, qint32 scanned, qint32 existing,
                                qint32 invalid, const TranslateFunction& translate)
{
    const Pieces tr(translate);
    // Only received messages report scanned as a message count. For example, 5 scanned and 1
    // existing give "Imported 4 contact(s) from 5 message(s). 1 already present."
    const QString from = source == SenderSource::AddressBook
                             ? tr(" contact(s) from the address book.")
                             : tr(" contact(s) from ") + QString::number(scanned) +
                                   tr(" message(s).");
    return tr("Imported ") + QString::number(scanned - existing - invalid) + from +
           leftOut(existing, invalid, tr);
}
