#pragma once

#include "EditBuffer.h"
#include "FieldDef.h"
#include "LogCopy.h"
#include "RecordValues.h"
#include "RowsByKey.h"
#include "StoredRows.h"
#include "TableError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TableFile;

// A table's states and the calls that move it between them:
//
//                 open(), createDataSet()            edit()
//     Inactive  ----------------------------> Browse ------> Edit
//         ^                                   |  ^  ^          |
//         |            close()                |  |  |          | post(), cancel()
//         +-----------------------------------+  |  +----------+
//                                                |
//                      append(), insert()        |  post(), cancel()
//                Browse ------------------> Insert --+
//                   |                                    (deleteRecord() on Insert cancels)
//                   | setKey()
//                   v
//                 SetKey  --- gotoKey(), post(), a move ---> Browse
//
// Moving to another row while editing or inserting first posts a modified row and cancels an
// unmodified one. Saves, deletes and moves need Browse; field writes need Edit or Insert.
enum class TableState { Inactive, Browse, Edit, Insert, SetKey };

// What the post-error hook tells the engine to do with a save the file refused.
enum class PostErrorAction { Fail, Abort };

// A remembered row; it stays valid while the row exists.
struct Bookmark {
    qint64 key = -1;
    bool isValid() const { return key >= 0; }
};

// Told about changes so that views can repaint; silent while controls are detached, and told
// of the whole table once they are attached again. A save or delete known to touch one visible
// row names that row by its position among the visible rows, in the current ordering; any
// notification may also come with another state and another current row. Observers that
// repaint everything anyway need only tableChanged(), where the row notifications end up.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    // Anything may have changed: the rows, their ordering, the state, the current row.
    virtual void tableChanged() = 0;
    // The visible row at this position was saved and stays there.
    virtual void rowSaved(int position) { tableChanged(); }
    // A row now shows at this position, ahead of the rows that were there.
    virtual void rowInserted(int position) { tableChanged(); }
    // The row that showed at this position shows no longer.
    virtual void rowRemoved(int position) { tableChanged(); }
};

// An in-memory record set bound to one table file: rows with typed fields, a cursor, a state,
// an ordering by one or more fields, an optional record filter and event hooks. Every save
// (post, delete, empty) reaches the file before it returns; blobs are read from the file only
// when asked for.
class Table {
public:
    using Hook = std::function<void(Table&)>;

    Table(QString name, FieldList fields = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& name() const { return m_name; }
    const FieldList& fields() const { return m_fields; }
    int fieldIndex(const QString& fieldName) const; // -1 when there is no such field
    const FieldDef& field(const QString& fieldName) const;

    // The file.
    void setFileName(const QString& path) { m_fileName = path; }
    const QString& fileName() const { return m_fileName; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Writes an empty table with this table's fields to the file; it must not exist yet.
    void createDataSet();
    // Writes this table's rows to a new file of that name.
    void saveToFile(const QString& path);
    void open();
    // Opens these tables as open() would, each in turn, but reads their files side by side on
    // threads of their own first. When a file cannot be read, the tables before it are open
    // and the rest stay closed.
    static void openTogether(const std::vector<Table*>& tables);
    // A file whose keys span at least this many is read by two threads, each half of its keys
    // through a connection of its own.
    static inline qint64 KeysReadByTwoThreads = 50000;
    void close();
    // Closes and opens the table, reading its file again only when another connection has
    // changed it.
    void reopen();
    bool isActive() const { return m_state != TableState::Inactive; }
    TableState state() const { return m_state; }
    bool isEditing() const { return m_state == TableState::Edit || m_state == TableState::Insert; }

    // Navigation over the visible rows in the current ordering.
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return int(m_view.size()); }
    int recNo() const; // 1-based position of the current row, 0 when there is none
    void setRecNo(int recNo);

    // Changing rows.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void emptyDataSet();
    // Saves made between these two calls reach the file together, for bulk work. When they
    // cannot, endBatch reads the file again, so the rows shown are the rows stored, and throws.
    // A batch that another save follows at once can leave copying its pages from the file's
    // log to after that save.
    void beginBatch();
    void endBatch(LogCopy copy = LogCopy::Now);
    // Drops the saves made since beginBatch and reads the file again.
    void rollbackBatch();
    bool inBatch() const;
    // A note kept in the table's file beside the rows, saved with the batch when one is open;
    // an empty value removes it.
    void setFileNote(const QString& name, const QString& value);

    // Fields of the current row (or of the row a filter or computed-fields hook is looking at).
    QVariant value(const QString& fieldName) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString& fieldName) const;
    bool isNull(int fieldIndex) const;
    QString asString(const QString& fieldName) const;
    qint64 asInteger(const QString& fieldName) const;
    double asDate(const QString& fieldName) const; // day number; 0 when empty
    QByteArray asBlob(const QString& fieldName) const;
    qint64 blobSize(const QString& fieldName) const;
    void setValue(const QString& fieldName, const QVariant& value);
    void setValue(int fieldIndex, const QVariant& value);
    // The typed writes follow setValue's rules; a value the field takes as it is goes straight
    // to the edit buffer.
    void setString(int fieldIndex, const QString& value);
    void setInteger(int fieldIndex, qint64 value);
    void setDate(int fieldIndex, double dayNumber);
    void setString(const QString& fieldName, const QString& value)
    {
        setString(existingFieldIndex(fieldName), value);
    }
    void setInteger(const QString& fieldName, qint64 value)
    {
        setInteger(existingFieldIndex(fieldName), value);
    }
    void setDate(const QString& fieldName, double dayNumber)
    {
        setDate(existingFieldIndex(fieldName), dayNumber);
    }
    void setBlob(const QString& fieldName, const QByteArray& data);
    void clearField(const QString& fieldName) { setValue(fieldName, QVariant()); }
    // The current row's stored values, packed; shares the row's memory when not editing.
    RecordValues currentRecordValues() const;
    const RecordLayout& recordLayout() const { return m_layout; }
    // Reads a field of the visible row at a position without moving the cursor.
    QVariant valueAt(int position, int fieldIndex) const;
    // Every row, visible or not, as stored, in the current ordering.
    StoredRows storedRows() const;
    // Changes whenever a row is saved or deleted, and whenever the rows are read again.
    quint64 rowsVersion() const { return m_rowsVersion; }

    // Bookmarks.
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& bookmark) const;
    void gotoBookmark(const Bookmark& bookmark);

    // Ordering, given as field names separated by ";". Empty means the key.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return m_indexFieldNames; }
    // Goes to the first visible row whose leading ordering fields equal the values.
    bool findKey(const QVariantList& values);
    // The key-buffer variant: setKey(), assign the ordering fields, then gotoKey().
    void setKey();
    bool gotoKey();

    // Record filter: the callback, and/or an expression of the form  field = 'value'.
    void setOnFilterRecord(std::function<bool(Table&)> accept);
    void setFilter(const QString& expression);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }
    // Evaluates the filter afresh, keeping the current row when it stays visible.
    void refilter();
    // Evaluates the filter afresh for the current row alone; a row it now hides leaves the
    // cursor on its neighbour.
    void refilterCurrentRow();

    // Event hooks.
    Hook beforeOpen, afterOpen, beforeClose, afterClose;
    Hook beforeInsert, afterInsert, beforeEdit, afterEdit;
    Hook beforePost, afterPost, beforeCancel, afterCancel;
    Hook beforeDelete, afterDelete, beforeScroll, afterScroll;
    Hook onNewRecord, onCalcFields;
    std::function<PostErrorAction(Table&, const TableError&)> onPostError;

    // Lookup fields read their value from this table.
    void setLookupTable(const QString& fieldName, Table* lookupTable);

    // Detaching user-interface controls while a loop walks the table.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);

private:
    struct Row {
        qint64 key = -1;
        RecordValues values;
    };
    struct Ordering {
        std::vector<int> fields; // field indices, compared in turn, then the key
    };
    // Which record field reads and writes go to.
    struct RecordContext {
        const Row* row = nullptr;
        bool buffer = false; // the edit buffer of the current row
    };
    class ContextGuard;

    void setFields(FieldList fields);
    TableFile& ensureFile();
    // The checks run before nearly every read and write, so their passing path is inline.
    void requireActive() const
    {
        if (!isActive())
            refuseClosed();
    }
    void requireBrowse(const char* operation) const;
    int existingFieldIndex(const QString& fieldName) const; // raises when there is none
    void requireField(int fieldIndex) const // raises when inactive or there is no such field
    {
        requireActive();
        if (fieldIndex < 0 || fieldIndex >= m_fields.size())
            refuseField(fieldIndex);
    }
    [[noreturn]] void refuseClosed() const;
    [[noreturn]] void refuseField(int fieldIndex) const;
    void checkBrowseMode();
    void notify();
    // What observers have not been told yet, when it is the change of one visible row.
    enum class RowChange { None, Saved, Inserted, Removed, Several };
    void noteRowChange(RowChange change, int position);
    void noteSavedRow(int shownBefore, int shownAfter);
    // Tells observers the noted row change, or of the whole table when it is not one row's.
    void notifyNotedChange();
    void scrolled(const std::function<void()>& move);
    void setPosition(int position);
    void clearRows();
    void loadFile();
    bool loadHalvesTogether(TableFile& file, qint64 first, qint64 last);
    void showRows(); // the end of opening, once the rows are in their ordering
    void closed();   // the end of closing, once the rows are gone
    void reloadAfterRollback();
    void buildOrdering();
    void buildView();
    bool accepts(const Row& row);
    int compareFieldOf(const Row* a, const Row* b, int fieldIndex) const;
    bool rowLess(const Row* a, const Row* b) const;
    std::vector<int> orderingFields() const; // the ordering's fields, or the key
    int compareRowToValues(const Row* row, const QVariantList& values) const;
    int lowerBound(const std::vector<Row*>& rows, const Row* row) const;
    int positionOf(const Row* row) const;
    // Both answer the row's position among the visible rows, or -1 when it is not visible.
    int placeRow(Row* row);
    int unplaceRow(Row* row);
    void startBuffer(const Row* from);
    void emptyBuffer();
    void dropBuffer();
    RecordContext currentContext() const;
    QVariant storedValue(const RecordContext& context, int fieldIndex) const;
    QVariant calculatedValue(const RecordContext& context, int fieldIndex) const;
    QVariant lookupValue(const RecordContext& context, int fieldIndex) const;
    QVariant fieldValue(const RecordContext& context, int fieldIndex) const;
    // For reads that skip the QVariant: whether the field's value comes from a row's packed
    // values (or from no row at all) rather than the edit buffer, and that row.
    bool readsPackedRow(int fieldIndex, const Row*& row) const;
    QVariant converted(int fieldIndex, const QVariant& value) const;
    // Whether a write to the field lands in the edit buffer as setValue would put it there.
    bool writesEditBuffer(int fieldIndex) const;
    void bufferChanged();
    RecordValues packBuffer() const;
    void savePost();
    const Row* currentRow() const;

    QString m_name;
    FieldList m_fields;
    QHash<QString, int> m_fieldIndexByName; // lower-cased names
    QHash<QString, int> m_fieldIndexByExactName;
    struct RecentName {
        const QChar* text = nullptr;
        qsizetype size = 0;
        int index = -1;
    };
    mutable std::array<RecentName, 64> m_recentNames;
    RecordLayout m_layout;
    int m_keyField = -1;

    QString m_fileName;
    bool m_readOnly = false;
    std::unique_ptr<TableFile> m_file;

    TableState m_state = TableState::Inactive;
    RowsByKey<Row> m_rowsByKey;
    quint64 m_rowsVersion = 0;
    std::vector<Row*> m_ordered;     // every row in the current ordering
    std::vector<Row*> m_view;        // the visible rows, same order
    int m_position = -1;
    bool m_eof = true;
    bool m_bof = true;

    QString m_indexFieldNames;
    Ordering m_ordering;

    std::function<bool(Table&)> m_filterCallback;
    QString m_filterText;
    int m_filterField = -1;
    QString m_filterValue;
    bool m_filtered = false;

    // Edit buffer: values of every field, the blobs given to it, and the row being edited.
    // Its values are all empty when nothing is being edited.
    EditBuffer m_buffer;
    QHash<int, QByteArray> m_bufferBlobs;
    Row* m_editRow = nullptr;
    int m_insertPosition = -1;
    bool m_modified = false;
    std::vector<QVariant> m_keyBuffer;

    // Computed fields of the record being read.
    mutable std::vector<QVariant> m_calcValues;
    mutable const RecordContext* m_override = nullptr;
    mutable bool m_calculating = false;
    // Packs the edit buffer when it is saved; kept between saves for its memory.
    mutable std::optional<RecordValues::Builder> m_packer;

    QHash<int, Table*> m_lookupTables;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    RowChange m_notedChange = RowChange::None;
    int m_notedPosition = -1;
    std::vector<TableObserver*> m_observers;
};

// Writes the table to its file and reads it back, keeping the current row; answers whether it
// succeeded, leaving the table as it was otherwise.
bool ReopenTable(Table& table);
