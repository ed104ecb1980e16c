#include "SortedStringList.h"

#include <algorithm>
#include <thread>

namespace {

bool lessInsensitive(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

bool SortedStringList::add(const QString& text)
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, lessInsensitive);
    if (m_duplicates == Duplicates::Ignore && at != m_items.end() &&
        QString::compare(*at, text, Qt::CaseInsensitive) == 0)
        return false;
    m_items.insert(std::upper_bound(at, m_items.end(), text, lessInsensitive), text);
    return true;
}

void SortedStringList::sort()
{
    // Folding each text once and comparing the folded forms orders as the case-insensitive
    // comparison does, at a fraction of its cost on large lists. A large list is folded and
    // sorted in two halves side by side, then merged; the merge keeps equal texts in the order
    // they were appended, as one stable sort would.
    using Keyed = std::pair<QString, QString>;
    const auto byFolded = [](const Keyed& a, const Keyed& b) { return a.first < b.first; };
    std::vector<Keyed> keyed(m_items.size());
    const auto foldAndSort = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            keyed[i] = {m_items[i].toCaseFolded(), std::move(m_items[i])};
        std::stable_sort(keyed.begin() + from, keyed.begin() + to, byFolded);
    };
    if (keyed.size() >= SortedInTwoHalvesFrom) {
        const size_t half = keyed.size() / 2;
        std::thread upper(foldAndSort, half, keyed.size());
        foldAndSort(0, half);
        upper.join();
        std::inplace_merge(keyed.begin(), keyed.begin() + half, keyed.end(), byFolded);
    } else {
        foldAndSort(0, keyed.size());
    }
    m_items.clear();
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (m_duplicates == Duplicates::Ignore && i > 0 && keyed[i].first == keyed[i - 1].first)
            continue;
        m_items.push_back(std::move(keyed[i].second));
    }
}

int SortedStringList::indexOf(const QString& text) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, lessInsensitive);
    if (at == m_items.end() || QString::compare(*at, text, Qt::CaseInsensitive) != 0)
        return -1;
    return int(at - m_items.begin());
}
