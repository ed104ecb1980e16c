#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

struct sqlite3;

// Copies table files while the program goes on using them. Each file is read through a
// connection of its own that holds one read transaction, begun for every file when the copy
// object is made: the copies show the tables as they stood at that moment, together, whatever
// is saved meanwhile, and saving never waits for the copy. The copying itself may run on
// another thread (one at a time); it goes a chunk of pages at a time.
class TableSnapshotCopy {
public:
    // Pins the snapshot of each file. Raises TableError when a file cannot be read as a table
    // file; nothing is held then.
    explicit TableSnapshotCopy(const QStringList& tableFiles);
    ~TableSnapshotCopy();
    TableSnapshotCopy(const TableSnapshotCopy&) = delete;
    TableSnapshotCopy& operator=(const TableSnapshotCopy&) = delete;

    // Whether the file is one SQLite can open: a table file, or anything stored like one.
    static bool isDatabaseFile(const QString& path);

    const QStringList& files() const { return m_files; }
    // The pages of every file together.
    qint64 pageCount() const { return m_pageCount; }

    // Writes the `index`th file's pinned state as a whole table file at `path`, replacing
    // what is there; every page written adds one to `pagesCopied`. Answers why it could not,
    // empty when it could; nothing is left at `path` then.
    QString copyFile(int index, const QString& path, std::atomic<qint64>& pagesCopied);

private:
    void release();

    QStringList m_files;
    std::vector<sqlite3*> m_connections;
    qint64 m_pageCount = 0;
};
