#pragma once

#include "BatchWriter.h"
#include "FieldDef.h"
#include "LogCopy.h"
#include "RecordValues.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One table's file: an SQLite database holding the field list, the rows' scalar values and,
// in tables of their own, the blobs. Every save commits before it returns unless a batch is
// open, so a killed process never loses a returned save.
class TableFile {
public:
    TableFile(const QString& path, bool readOnly);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Creates a new file holding an empty table with these fields. The file must not exist.
    static void create(const QString& path, const FieldList& fields);

    const QString& path() const { return m_path; }
    const FieldList& fields() const { return m_fields; }

    // Checks that the file holds a table with exactly these fields.
    void checkFields(const FieldList& expected) const;
    // Runs SQLite's integrity check over the whole file; raises its first complaint.
    void checkIntegrity();

    void loadRows(const RecordLayout& layout,
                  const std::function<void(qint64 key, RecordValues&& values)>& take);
    // The same for the rows whose keys lie from `from` to `to`, both included.
    void loadRows(const RecordLayout& layout, qint64 from, qint64 to,
                  const std::function<void(qint64 key, RecordValues&& values)>& take);
    // The smallest and the largest key; the smallest is the larger when there are no rows.
    std::pair<qint64, qint64> keyRange();
    // Whether another connection has committed to the file since the rows were loaded; saves
    // through this one do not count.
    bool changedElsewhere();
    // Adds a row and answers its key: the given one, or a new one when it is negative.
    qint64 insertRow(const RecordLayout& layout, const RecordValues& values,
                     const QHash<int, QByteArray>& blobs, qint64 key = -1);
    void updateRow(const RecordLayout& layout, qint64 key, const RecordValues& values,
                   const QHash<int, QByteArray>& blobs);
    void deleteRow(qint64 key);
    void deleteAllRows();
    QByteArray readBlob(int fieldIndex, qint64 key);
    // Every row's value of an integer field, the key field included, in key order.
    std::vector<qint64> integers(const QString& fieldName);

    // Notes kept in the file beside the rows. A note set during a batch is saved with it;
    // an empty value removes the note.
    void setNote(const QString& name, const QString& value);
    QString note(const QString& name);

    // Saves between begin and commit reach the file together. The rows a batch adds are
    // stored by a thread of their own meanwhile, and its pages are copied from the log into
    // the file by another after the commit; anything else done with the file waits for them,
    // and an error storing a row is raised by the next such call.
    void beginBatch();
    void commitBatch(LogCopy copy = LogCopy::Now);
    // Drops the batch's saves: none of them reaches the file.
    void rollbackBatch();
    bool inBatch() const { return m_batchDepth > 0; }

private:
    class Statement;
    void openConnection();
    void execute(const char* sql);
    void fail(const QString& what) const;
    qint64 dataVersion();
    void writeBlobs(qint64 key, const QHash<int, QByteArray>& blobs);
    qint64 storeRow(const RecordLayout& layout, const RecordValues& values,
                    const QHash<int, QByteArray>& blobs, qint64 key);
    void storeRows(const std::vector<BatchWriter::Row>& rows);
    void settle(); // waits for the batch's rows to be stored and its pages copied
    // Commits the open transaction; pages of a batch waiting to be copied from the log are
    // left to startLogCopy, which copies them on a thread of its own.
    void commit();
    void startLogCopy();
    // The statements that save rows; their text depends only on the fields, so it is made once
    // (the insert is prepared once too: bulk saves would feel even a look-up of its text).
    Statement& insertStatement(const RecordLayout& layout, int rows);
    const QString& updateSql(const RecordLayout& layout);
    template <typename Work>
    auto saving(Work&& work);
    Statement& cached(const QString& sql);

    QString m_path;
    bool m_readOnly;
    sqlite3* m_db = nullptr;
    FieldList m_fields;
    int m_batchDepth = 0;
    std::unique_ptr<BatchWriter> m_writer; // while a batch is open
    qint64 m_nextKey = 1;                  // the key a batch's next new row takes
    std::future<void> m_checkpoint;        // after a batch
    bool m_logCopyDue = false;             // a batch left its copy to the next save
    qint64 m_loadedVersion = -1;           // the file's data version when the rows were loaded
    QHash<QString, Statement*> m_statements;
    Statement* m_insert = nullptr;     // one row
    Statement* m_insertMany = nullptr; // a batch's rows, several at a time
    QString m_updateSql;
};
