/*
 * Reads an SQLite table file for checks. queryTableFile opens its own read-only connection, steps
 * one statement and hands each row to the callback as a TableFileRow. That row reads columns of
 * the statement's current row, so it is valid only during the callback. The statement and
 * connection are closed before the function returns.
 */
#include "TableFileQuery.h"

#include <sqlite3.h>

QString TableFileRow::text(int column) const
{
    const void* value = sqlite3_column_text16(m_statement, column);
    // SQL NULL gives a null pointer and so a null QString; otherwise the text is native-order
    // UTF-16 ended by a zero.
    return value ? QString::fromUtf16(static_cast<const char16_t*>(value)) : QString();
}

qint64 TableFileRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double TableFileRow::number(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

bool queryTableFile(const QString& path, const char* sql,
                    const std::function<void(const TableFileRow&)>& take)
{
    sqlite3* db = nullptr;
    // sqlite3_open_v2 may hand back a handle even when it fails, so the handle is closed on this
    // path too; closing null does nothing.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    // A failed prepare skips the loop and answers false; finalizing a null statement does nothing.
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    while (ok) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            break;
        // Any step result other than a row or done, such as busy or an error, ends the loop and
        // answers false, after the rows already handed over.
        ok = step == SQLITE_ROW;
        if (ok)
            take(TableFileRow(statement));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}
