#include "SortedStringList.h"

#include <algorithm>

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
    // comparison does, at a fraction of its cost on large lists.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(m_items.size());
    for (QString& item : m_items)
        keyed.emplace_back(item.toCaseFolded(), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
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
