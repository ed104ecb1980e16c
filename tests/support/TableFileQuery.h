#pragma once

#include <QString>
#include <functional>

struct sqlite3_stmt;

// One row a query over a table file answered.
class TableFileRow {
public:
    explicit TableFileRow(sqlite3_stmt* statement) : m_statement(statement) {}
    QString text(int column) const; // null for an empty field
    qint64 integer(int column) const;
    double number(int column) const;

private:
    sqlite3_stmt* m_statement;
};

// Runs a query over a table file through a read-only connection of the test's own, apart from
// the program's tables, handing every row to `take`. Answers false when the file cannot be
// read or the query fails.
bool queryTableFile(const QString& path, const char* sql,
                    const std::function<void(const TableFileRow&)>& take);
