#include "SortedStringList.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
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

namespace {

// The case-folded forms of some texts, one after another in one block of memory.
class FoldedTexts {
public:
    FoldedTexts(const std::vector<QString>& texts, size_t from, size_t to) : m_from(from)
    {
        m_ends.reserve(to - from);
        for (size_t i = from; i < to; ++i) {
            const QString folded = texts[i].toCaseFolded();
            m_text.append(reinterpret_cast<const char16_t*>(folded.utf16()), size_t(folded.size()));
            m_ends.push_back(m_text.size());
        }
    }
    // The folded form of the text at this position of the whole list.
    QStringView at(size_t position) const
    {
        const size_t i = position - m_from;
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return QStringView(m_text.data() + begin, qsizetype(m_ends[i] - begin));
    }

private:
    size_t m_from;
    std::u16string m_text;
    std::vector<size_t> m_ends;
};

} // namespace

void SortedStringList::sort()
{
    // Comparing texts folded once orders as the case-insensitive comparison does, at a fraction
    // of its cost on large lists; ties go by position, which keeps equal texts in the order they
    // were appended, as one stable sort would. The positions are sorted, not the texts, so the
    // sort needs only the folded forms and a few bytes a text besides. A large list is folded
    // and sorted in two halves side by side, then merged.
    const size_t count = m_items.size();
    const size_t half = count >= SortedInTwoHalvesFrom ? count / 2 : count;
    std::vector<quint32> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::optional<FoldedTexts> lower, upper;
    const auto folded = [&](quint32 position) {
        return position < half ? lower->at(position) : upper->at(position);
    };
    const auto before = [&](quint32 a, quint32 b) {
        const int compared = folded(a).compare(folded(b));
        return compared < 0 || (compared == 0 && a < b);
    };
    const auto foldAndSort = [&](std::optional<FoldedTexts>& part, size_t from, size_t to) {
        part.emplace(m_items, from, to);
        std::sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to), before);
    };
    if (half < count) {
        std::thread second(foldAndSort, std::ref(upper), half, count);
        foldAndSort(lower, 0, half);
        second.join();
        std::inplace_merge(order.begin(), order.begin() + qsizetype(half), order.end(), before);
    } else {
        foldAndSort(lower, 0, count);
    }
    std::vector<QString> sorted;
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (m_duplicates == Duplicates::Ignore && i > 0 && folded(order[i]) == folded(order[i - 1]))
            continue;
        sorted.push_back(std::move(m_items[order[i]]));
    }
    m_items = std::move(sorted);
}

int SortedStringList::indexOf(const QString& text) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, lessInsensitive);
    if (at == m_items.end() || QString::compare(*at, text, Qt::CaseInsensitive) != 0)
        return -1;
    return int(at - m_items.begin());
}
