/*
 * Splits "hN=value" request entries into numbered slots, reading the slot number leniently from
 * the text between "h" and the first "=".
 */
#include "RequestSlots.h"

namespace {

// The integer formed by the first sign or digit of the text and the digits after it.
int leadingNumber(QStringView text)
{
    // Skips every character that is neither a digit nor a sign: in "hx3y=a" the text "x3y" yields
    // 3.
    qsizetype start = 0;
    while (start < text.size() && !text[start].isDigit() && text[start] != QLatin1Char('+') &&
           text[start] != QLatin1Char('-'))
        ++start;
    if (start == text.size())
        return 0;
    qsizetype end = start + 1;
    // At most nine characters, sign included, are taken, so the number always fits an int.
    while (end < text.size() && text[end].isDigit() && end - start < 9)
        ++end;
    bool ok = false;
    const int number = text.mid(start, end - start).toInt(&ok);
    // A lone sign fails toInt and gives 0, which no slot accepts.
    return ok ? number : 0;
}

} // namespace

RequestSlots RequestSlots::fromEntries(const QStringList& entries)
{
    RequestSlots filled;
    // Only the first Count entries are looked at, however many follow.
    const qsizetype examined = std::min<qsizetype>(entries.size(), Count);
    for (qsizetype i = 0; i < examined; ++i) {
        const QString& entry = entries[i];
        if (entry.isEmpty() || entry[0] != QLatin1Char('h'))
            continue;
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // An entry "h=v" gives an empty view and so slot 0, which is skipped.
        const int slot = leadingNumber(QStringView(entry).mid(1, equals - 1));
        if (slot >= 1 && slot <= Count)
            filled.set(slot, entry.mid(equals + 1));
    }
    return filled;
}
