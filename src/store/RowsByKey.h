#pragma once

#include <QtGlobal>
#include <algorithm>
#include <vector>

// A table's rows by key, owning them. Kept in key order: keys grow as rows are added, so adding
// one is mostly appending, and a look-up is a binary search, both cheaper than hashing when rows
// arrive by the hundred thousand.
template <typename Row> class RowsByKey {
public:
    RowsByKey() = default;
    RowsByKey(const RowsByKey&) = delete;
    RowsByKey& operator=(const RowsByKey&) = delete;
    ~RowsByKey() { clear(); }

    Row* find(qint64 key) const
    {
        const size_t at = lowerBound(key);
        return at < m_rows.size() && m_rows[at]->key == key ? m_rows[at] : nullptr;
    }
    // Takes the row, whose key no other row has.
    void add(Row* row)
    {
        if (m_rows.empty() || m_rows.back()->key < row->key)
            m_rows.push_back(row);
        else
            m_rows.insert(m_rows.begin() + qsizetype(lowerBound(row->key)), row);
    }
    // Deletes the row.
    void remove(Row* row)
    {
        const size_t at = lowerBound(row->key);
        if (at < m_rows.size() && m_rows[at] == row)
            m_rows.erase(m_rows.begin() + qsizetype(at));
        delete row;
    }
    void clear()
    {
        for (Row* row : m_rows)
            delete row;
        m_rows.clear();
    }

private:
    size_t lowerBound(qint64 key) const
    {
        return size_t(std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                       [](const Row* row, qint64 k) { return row->key < k; }) -
                      m_rows.begin());
    }

    std::vector<Row*> m_rows;
};
