/*
 * Holds the pairs in two multimaps, one keyed by English and one by Portuguese, both keys made by
 * keyOf so surrounding blanks never decide a match. load clears the table and feeds each pair of
 * file lines through add. write walks the English map in key order to rebuild the file.
 */
#include "TranslationTable.h"

#include "FileHelpers.h"
#include "TextHelpers.h"

#include <QFile>
#include <QSaveFile>

namespace {

std::optional<QString> find(const std::multimap<QString, QString>& map, const QString& key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

} // namespace

QString TranslationTable::keyOf(const QString& text)
{
    // Every code unit at or below 32 counts as blank, so spaces, tabs, CR and LF all go: "
    // Cancel\r\n" becomes "Cancel", and an all-blank text becomes empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

void TranslationTable::add(const QString& english, const QString& portuguese)
{
    m_toPortuguese.emplace(keyOf(english), portuguese);
    m_toEnglish.emplace(keyOf(portuguese), english);
}

std::optional<QString> TranslationTable::portugueseFor(const QString& english) const
{
    // The text is matched as given, so one with surrounding blanks finds nothing unless it was
    // passed through keyOf first.
    return find(m_toPortuguese, english);
}

std::optional<QString> TranslationTable::englishFor(const QString& portuguese) const
{
    return find(m_toEnglish, portuguese);
}

void TranslationTable::clear()
{
    m_toPortuguese.clear();
    m_toEnglish.clear();
    m_changed = false;
}

void TranslationTable::load(const QString& path)
{
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringList lines = DecodeFileText(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end closes the last line, it opens none
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The lines "Yes", "Sim" and "No" give the pairs Yes/Sim and No/empty.
    for (qsizetype i = 0; i < lines.size(); i += 2)
        add(lines[i], i + 1 < lines.size() ? lines[i + 1] : QString());
}

bool TranslationTable::write(const QString& path) const
{
    QString text;
    for (const auto& [english, portuguese] : m_toPortuguese)
        text += english + QStringLiteral("\r\n") + portuguese + QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return CommitWhole(file);
}
