/*
 * Pins a read snapshot of several SQLite table files and later copies each one with SQLite's
 * online backup. The constructor opens every file read-only, begins a transaction and reads the
 * page count, which opens the read that fixes each file's state; the counts add up to the progress
 * total. copyFile streams one file's pinned pages into a fresh file, adding to a shared atomic
 * counter as pages land. release commits and closes every connection, and both the failed
 * constructor and the destructor reach it.
 */
#include "TableSnapshotCopy.h"

#include "TableError.h"

#include <QFile>
#include <sqlite3.h>

namespace {

// Pages written by one step of a copy: a few megabytes, so that progress moves often.
constexpr int PagesPerStep = 1024;

QString sqliteMessage(sqlite3* db)
{
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate one, hence the fixed
    // message.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

qint64 singleInteger(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    // -1 stands for failure, since 0 is a real result; sqlite3_finalize on a null statement does
    // nothing.
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

void removeWithLogs(const QString& path)
{
    QFile::remove(path);
    // A log left from an earlier file at this path could otherwise be taken as belonging to the
    // new copy.
    for (const char* ending : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(ending));
}

} // namespace

bool TableSnapshotCopy::isDatabaseFile(const QString& path)
{
    QFile file(path);
    // The 16 bytes include the terminating zero of SQLite's file header.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

TableSnapshotCopy::TableSnapshotCopy(const QStringList& tableFiles) : m_files(tableFiles)
{
    try {
        for (const QString& path : tableFiles) {
            sqlite3* db = nullptr;
            const int opened =
                sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            // Kept even when the open failed, since SQLite still hands back a handle that must be
            // closed; release closes it.
            m_connections.push_back(db);
            // BEGIN opens the read transaction at the first read, which pins the file's state
            // for every later read through this connection, the copy's included.
            const qint64 pages = opened == SQLITE_OK && sqlite3_exec(db, "BEGIN", nullptr, nullptr,
                                                                     nullptr) == SQLITE_OK
                                     ? singleInteger(db, "PRAGMA page_count")
                                     : -1;
            if (pages < 0)
                throw TableError(QStringLiteral("The table file \"%1\" cannot be read (%2).")
                                     .arg(path, sqliteMessage(db)));
            m_pageCount += pages;
        }
    } catch (...) {
        // A throwing constructor gets no destructor run, so the connections opened so far are
        // closed here before rethrowing.
        release();
        throw;
    }
}

TableSnapshotCopy::~TableSnapshotCopy()
{
    release();
}

void TableSnapshotCopy::release()
{
    for (sqlite3* db : m_connections) {
        // COMMIT ends the read transaction and gives up the pinned snapshot; closing a null handle
        // does nothing.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    m_connections.clear();
}

QString TableSnapshotCopy::copyFile(int index, const QString& path,
                                    std::atomic<qint64>& pagesCopied)
{
    // The backup writes into a file made fresh here.
    removeWithLogs(path);
    sqlite3* destination = nullptr;
    QString failure;
    if (sqlite3_open_v2(path.toUtf8().constData(), &destination,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        failure = sqliteMessage(destination);
    } else if (sqlite3_backup* backup =
                   sqlite3_backup_init(destination, "main", m_connections[size_t(index)], "main")) {
        int rc = SQLITE_OK;
        int counted = 0; // pages of this file already added to `pagesCopied`
        // BUSY and LOCKED only pause the copy for 10 ms; DONE or any other code ends the loop.
        while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            rc = sqlite3_backup_step(backup, PagesPerStep);
            // Pages finished so far; only the increase is added. For 2500 pages the first step
            // adds 1024 and the third adds the last 452.
            const int done = sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup);
            if (done > counted) {
                pagesCopied += done - counted;
                counted = done;
            }
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(10);
        }
        // Both the finish result and a final DONE are needed, so an error ending the loop counts
        // as failure.
        if (sqlite3_backup_finish(backup) != SQLITE_OK || rc != SQLITE_DONE)
            failure = sqliteMessage(destination);
    } else {
        failure = sqliteMessage(destination);
    }
    // A close error is reported only when nothing failed before it.
    if (sqlite3_close(destination) != SQLITE_OK && failure.isEmpty())
        failure = QStringLiteral("the copy cannot be closed");
    // The copy was written without a log of its own; none is left beside it.
    for (const char* ending : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(ending));
    if (!failure.isEmpty())
        QFile::remove(path);
    return failure;
}
