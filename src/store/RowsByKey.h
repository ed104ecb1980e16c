#pragma once

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// A table's rows by key, owning them. Kept in key order: keys grow as rows are added, so adding
// one is mostly appending, and a look-up is a binary search, both cheaper than hashing when rows
// arrive by the hundred thousand. The rows live in blocks of many, not in an allocation each:
// a million rows would otherwise cost a million allocations and their bookkeeping.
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
    // Adds a row made of these values, whose key no other row has, and answers it.
    template <typename... Values> Row* add(Values&&... values)
    {
        Row* row = new (place()) Row{std::forward<Values>(values)...};
        try {
            if (m_rows.empty() || m_rows.back()->key < row->key)
                m_rows.push_back(row);
            else
                m_rows.insert(m_rows.begin() + qsizetype(lowerBound(row->key)), row);
        } catch (...) {
            row->~Row();
            m_free.push_back(row);
            throw;
        }
        return row;
    }
    void reserve(size_t rows) { m_rows.reserve(rows); }
    // Destroys the row; its place is taken by the next one added.
    void remove(Row* row)
    {
        const size_t at = lowerBound(row->key);
        if (at < m_rows.size() && m_rows[at] == row)
            m_rows.erase(m_rows.begin() + qsizetype(at));
        row->~Row();
        m_free.push_back(row);
    }
    void clear()
    {
        for (Row* row : m_rows)
            row->~Row();
        m_rows.clear();
        m_free.clear();
        m_blocks.clear();
        m_used = RowsPerBlock;
    }

private:
    static constexpr size_t RowsPerBlock = 4096;
    struct alignas(Row) Place {
        unsigned char bytes[sizeof(Row)];
    };

    void* place()
    {
        if (!m_free.empty()) {
            Row* reused = m_free.back();
            m_free.pop_back();
            return reused;
        }
        if (m_used == RowsPerBlock) {
            m_blocks.push_back(std::make_unique_for_overwrite<Place[]>(RowsPerBlock));
            m_used = 0;
        }
        return &m_blocks.back()[m_used++];
    }
    size_t lowerBound(qint64 key) const
    {
        return size_t(std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                       [](const Row* row, qint64 k) { return row->key < k; }) -
                      m_rows.begin());
    }

    std::vector<Row*> m_rows;
    std::vector<std::unique_ptr<Place[]>> m_blocks;
    size_t m_used = RowsPerBlock; // places taken in the last block
    std::vector<Row*> m_free;     // places of removed rows
};
