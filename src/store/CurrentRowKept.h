#pragma once

#include "StoreLog.h"
#include "Table.h"

// Brings a table back to the row it stood on when the guard was made, however the scope is
// left; a row that no longer exists leaves the table where the scope left it.
class CurrentRowKept {
public:
    explicit CurrentRowKept(Table& table) : m_table(table), m_bookmark(table.bookmark()) {}
    ~CurrentRowKept()
    {
        try {
            if (m_table.bookmarkValid(m_bookmark))
                m_table.gotoBookmark(m_bookmark);
        } catch (const TableError& error) {
            qCWarning(lcStore) << "The row that was current could not be found again:"
                               << error.message();
        }
    }
    CurrentRowKept(const CurrentRowKept&) = delete;
    CurrentRowKept& operator=(const CurrentRowKept&) = delete;

private:
    Table& m_table;
    Bookmark m_bookmark;
};
