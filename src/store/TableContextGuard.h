#pragma once

#include "Table.h"

// For the table's own sources: points field reads at another row for the duration of a filter
// or computed-fields call.
class Table::ContextGuard {
public:
    ContextGuard(const Table& table, const RecordContext& context)
        : m_table(table), m_saved(table.m_override)
    {
        m_table.m_override = &context;
    }
    ~ContextGuard() { m_table.m_override = m_saved; }

private:
    const Table& m_table;
    const RecordContext* m_saved;
};
