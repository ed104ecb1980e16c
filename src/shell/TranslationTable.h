#pragma once

#include <QString>
#include <map>
#include <optional>

// The English-Portuguese pairs of "inglPort.tra", looked up in both directions. Keys are the
// texts without surrounding blanks and control characters, compared case-sensitively.
class TranslationTable {
public:
    // Enters a pair in both directions; a key entered twice keeps both entries.
    void add(const QString& english, const QString& portuguese);
    std::optional<QString> portugueseFor(const QString& english) const;
    std::optional<QString> englishFor(const QString& portuguese) const;
    void clear();
    bool isEmpty() const { return m_toPortuguese.empty(); }

    // Replaces the pairs with those of the file: pairs of lines, English then Portuguese; an
    // English line without a partner pairs with an empty text. A missing or unreadable file
    // leaves the table empty without a word. Read as UTF-8, or Windows-1252 where not valid.
    void load(const QString& path);
    // Writes every pair in English order, each text on its own line ending in CR LF, as UTF-8.
    // The file is replaced whole, so a failed write leaves the former one. Answers success.
    bool write(const QString& path) const;

    // Set when a translator adds a pair; cleared by loading and writing.
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // The text as a key: leading and trailing blanks and control characters removed.
    static QString keyOf(const QString& text);

private:
    std::multimap<QString, QString> m_toPortuguese;
    std::multimap<QString, QString> m_toEnglish;
    bool m_changed = false;
};
