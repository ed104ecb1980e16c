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
    std::stable_sort(m_items.begin(), m_items.end(), lessInsensitive);
    if (m_duplicates == Duplicates::Ignore)
        m_items.erase(std::unique(m_items.begin(), m_items.end(),
                                  [](const QString& a, const QString& b) {
                                      return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                                  }),
                      m_items.end());
}

int SortedStringList::indexOf(const QString& text) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, lessInsensitive);
    if (at == m_items.end() || QString::compare(*at, text, Qt::CaseInsensitive) != 0)
        return -1;
    return int(at - m_items.begin());
}
