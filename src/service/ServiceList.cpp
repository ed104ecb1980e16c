#include "ServiceList.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Blanks and control characters go at both ends.
QString trimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

// Reads the quoted lines that follow the position, one text per line, until a line break
// stands right at the position (the closing line of a block) or the text ends.
template <class Take> void readBlock(const QString& text, qsizetype& position, Take take)
{
    const qsizetype array = text.indexOf(QLatin1String("Array("), position);
    if (array >= 0)
        position = array;
    for (;;) {
        const qsizetype lineBreak = text.indexOf(LineBreak, position);
        if (lineBreak < 0 || lineBreak == position)
            return;
        const qsizetype line = lineBreak + 2;
        if (line >= text.size())
            return;
        // A line opens with its quote, or with one character before it.
        const qsizetype start = text.at(line) == QLatin1Char('"') ? line + 1 : line + 2;
        const qsizetype end = text.indexOf(LineBreak, std::min(start, text.size()));
        if (end < 0)
            return; // the last line was cut off
        // The closing quote, the last character before the line break, is not part of it.
        const QString entry =
            trimControls(text.mid(start, std::max<qsizetype>(0, end - 1 - start)));
        position = std::min(start, end);
        if (!take(entry))
            return;
    }
}

} // namespace

QList<ServiceEntry> ParseServiceList(const QString& answer)
{
    QList<ServiceEntry> entries;
    if (!answer.contains(QLatin1String("Array(")))
        return entries; // an error page, not a list
    qsizetype position = 0;
    readBlock(answer, position, [&entries](const QString& hidden) {
        entries.append({QString(), hidden});
        return true;
    });
    qsizetype next = 0;
    readBlock(answer, position, [&entries, &next](const QString& display) {
        if (next >= entries.size())
            return false;
        entries[next++].display = display;
        return true;
    });
    entries.removeIf([](const ServiceEntry& entry) {
        return entry.display.isEmpty() && entry.hidden.isEmpty();
    });
    for (ServiceEntry& entry : entries) {
        entry.display.replace(QLatin1String("&#60;"), QLatin1String("<"));
        entry.display.replace(QLatin1String("&#62;"), QLatin1String(">"));
    }
    return entries;
}

OnlineFolders readOnlineFolders(const QString& answer)
{
    const QString groupMark = QStringLiteral("(contacts)");
    OnlineFolders folders;
    for (const ServiceEntry& entry : ParseServiceList(answer)) {
        if (entry.display.toLower().endsWith(groupMark))
            folders.groups.append({entry.display.chopped(groupMark.size()).trimmed(), entry.uid()});
        else
            folders.folders.append({entry.display.trimmed(), entry.uid()});
    }
    return folders;
}
