/*
 * Reads every value of the data table through plain sqlite3 calls and folds each one into a
 * checksum: integers add as they are, floats add truncated, texts add their length in UTF-16
 * bytes, and blobs and nulls add nothing.
 */
#include "SqliteReading.h"

#include <sqlite3.h>

namespace bench {

qint64 selectAll(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &stmt, nullptr);
    qint64 checksum = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: checksum += sqlite3_column_int64(stmt, c); break;
            case SQLITE_FLOAT: checksum += qint64(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT:
                // Asking for the UTF-16 text first makes the byte count that follows measure that
                // converted form.
                sqlite3_column_text16(stmt, c);
                checksum += sqlite3_column_bytes16(stmt, c);
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return checksum;
}

} // namespace bench
