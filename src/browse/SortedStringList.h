#pragma once

#include <QString>
#include <vector>

// A list of texts kept in case-insensitive order, with duplicates either kept or ignored.
// Bulk loads append unsorted and sort once at the end.
class SortedStringList {
public:
    enum class Duplicates { Keep, Ignore };
    explicit SortedStringList(Duplicates duplicates) : m_duplicates(duplicates) {}

    // Adds in order; answers false when a duplicate was ignored.
    bool add(const QString& text);
    void appendUnsorted(const QString& text) { m_items.push_back(text); }
    void sort();
    // A list this long is sorted by two threads.
    static constexpr size_t SortedInTwoHalvesFrom = 20000;

    int indexOf(const QString& text) const; // first equal entry, or -1
    bool contains(const QString& text) const { return indexOf(text) >= 0; }
    void removeAt(int index) { m_items.erase(m_items.begin() + index); }
    void clear() { m_items.clear(); }

    int count() const { return int(m_items.size()); }
    const QString& at(int index) const { return m_items[size_t(index)]; }
    const std::vector<QString>& items() const { return m_items; }

private:
    std::vector<QString> m_items;
    Duplicates m_duplicates;
};
