#include "SortedStringList.h"

#include <algorithm>
#include <numeric>
#include <thread>

namespace {

// QString::compare(a, b, Qt::CaseInsensitive), quicker where the texts are plain ASCII: a
// long list is sorted with millions of these. From the first difference outside ASCII, Qt's
// own comparison takes over.
int compareInsensitive(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x < 128 && y < 128) {
            const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
            if (fold(x) != fold(y))
                return fold(x) < fold(y) ? -1 : 1;
            continue;
        }
        const qsizetype from = i > 0 && a[i].isLowSurrogate() ? i - 1 : i; // whole characters
        return a.mid(from).compare(b.mid(from), Qt::CaseInsensitive);
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool lessInsensitive(const QString& a, const QString& b)
{
    return compareInsensitive(a, b) < 0;
}

} // namespace

bool SortedStringList::add(const QString& text)
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, lessInsensitive);
    if (m_duplicates == Duplicates::Ignore && at != m_items.end() &&
        compareInsensitive(*at, text) == 0)
        return false;
    m_items.insert(std::upper_bound(at, m_items.end(), text, lessInsensitive), text);
    return true;
}

void SortedStringList::sort()
{
    // The positions are sorted, not the texts, ties going by position: that keeps equal texts
    // in the order they were appended, as one stable sort would, with four bytes a text of
    // extra memory. A large list is sorted in two halves side by side, then merged.
    const size_t count = m_items.size();
    std::vector<quint32> order(count);
    std::iota(order.begin(), order.end(), 0u);
    const auto before = [this](quint32 a, quint32 b) {
        const int compared = compareInsensitive(m_items[a], m_items[b]);
        return compared < 0 || (compared == 0 && a < b);
    };
    if (count >= SortedInTwoHalvesFrom) {
        const auto middle = order.begin() + qsizetype(count / 2);
        std::thread upper([&] { std::sort(middle, order.end(), before); });
        std::sort(order.begin(), middle, before);
        upper.join();
        std::inplace_merge(order.begin(), middle, order.end(), before);
    } else {
        std::sort(order.begin(), order.end(), before);
    }
    // The texts move to their places in the list itself, one cycle of the order at a time,
    // rather than into a second list as long as the first.
    for (size_t start = 0; start < count; ++start) {
        if (order[start] == start)
            continue;
        QString first = std::move(m_items[start]);
        size_t place = start;
        while (order[place] != start) {
            const size_t from = order[place];
            m_items[place] = std::move(m_items[from]);
            order[place] = quint32(place);
            place = from;
        }
        m_items[place] = std::move(first);
        order[place] = quint32(place);
    }
    if (m_duplicates == Duplicates::Ignore)
        m_items.erase(std::unique(m_items.begin(), m_items.end(),
                                  [](const QString& a, const QString& b) {
                                      return compareInsensitive(a, b) == 0;
                                  }),
                      m_items.end());
}

int SortedStringList::indexOf(const QString& text) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, lessInsensitive);
    if (at == m_items.end() || compareInsensitive(*at, text) != 0)
        return -1;
    return int(at - m_items.begin());
}
