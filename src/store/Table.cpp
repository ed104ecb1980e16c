// A table's life: its fields, opening and closing, batches of saves and its observers.

#include "Table.h"
#include "StoreLog.h"
#include "TableFile.h"

#include <QFileInfo>
#include <exception>
#include <future>
#include <utility>

Table::Table(QString name, FieldList fields) : m_name(std::move(name))
{
    setFields(std::move(fields));
}

void Table::setFields(FieldList fields)
{
    m_fields = std::move(fields);
    m_fieldIndexByName.clear();
    m_fieldIndexByExactName.clear();
    m_keyField = -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fieldIndexByName.insert(m_fields[i].name.toLower(), i);
        m_fieldIndexByExactName.insert(m_fields[i].name, i);
        if (m_fields[i].isKey())
            m_keyField = i;
    }
    m_layout = RecordLayout(m_fields);
    m_packer.reset();
    m_recentNames.fill({});
}

Table::~Table()
{
    clearRows();
}

int Table::fieldIndex(const QString& fieldName) const
{
    // Most callers name fields with literals, whose text stays at one address: what a name at
    // that address found last time, checked against the name, spares hashing it. The address
    // is mixed before it picks a place, as literals a few bytes apart would otherwise keep
    // evicting each other in loops over every row.
    const QChar* text = fieldName.constData();
    const size_t place = size_t((quint64(quintptr(text)) * 0x9E3779B97F4A7C15ull) >> 58);
    static_assert(std::tuple_size_v<decltype(m_recentNames)> == 64);
    RecentName& recent = m_recentNames[place];
    if (recent.text == text && recent.size == fieldName.size() &&
        m_fields[recent.index].name == fieldName)
        return recent.index;
    // Names are matched regardless of case; most callers spell them exactly.
    const auto exact = m_fieldIndexByExactName.constFind(fieldName);
    if (exact == m_fieldIndexByExactName.cend())
        return m_fieldIndexByName.value(fieldName.toLower(), -1);
    recent = {text, fieldName.size(), exact.value()};
    return exact.value();
}

const FieldDef& Table::field(const QString& fieldName) const
{
    return m_fields[existingFieldIndex(fieldName)];
}

int Table::existingFieldIndex(const QString& fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw TableError(QStringLiteral("%1: field '%2' not found.").arg(m_name, fieldName));
    return index;
}

void Table::refuseClosed() const
{
    throw TableError(
        QStringLiteral("%1: cannot perform this operation on a closed table.").arg(m_name));
}

void Table::requireBrowse(const char* operation) const
{
    requireActive();
    if (m_readOnly)
        throw TableError(QStringLiteral("%1: cannot %2 a read-only table.")
                             .arg(m_name, QLatin1String(operation)));
}

void Table::notify()
{
    m_notedChange = RowChange::None; // told with the rest
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    for (TableObserver* observer : m_observers)
        observer->tableChanged();
}

// A row change is noted where the rows change and told once the hooks around it have run.
// Observers know the rows as they were before it, so a second change noted before the first is
// told makes it a change of the whole table.
void Table::noteRowChange(RowChange change, int position)
{
    m_notedChange = m_notedChange == RowChange::None ? change : RowChange::Several;
    m_notedPosition = position;
}

void Table::notifyNotedChange()
{
    const RowChange change = std::exchange(m_notedChange, RowChange::None);
    if (change == RowChange::None || change == RowChange::Several || m_disableCount > 0)
        return notify();
    for (TableObserver* observer : m_observers) {
        switch (change) {
        case RowChange::Saved:
            observer->rowSaved(m_notedPosition);
            break;
        case RowChange::Inserted:
            observer->rowInserted(m_notedPosition);
            break;
        case RowChange::Removed:
            observer->rowRemoved(m_notedPosition);
            break;
        case RowChange::None:
        case RowChange::Several:
            break;
        }
    }
}

void Table::disableControls()
{
    ++m_disableCount;
}

void Table::enableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notify();
    }
}

void Table::addObserver(TableObserver* observer)
{
    m_observers.push_back(observer);
}

void Table::removeObserver(TableObserver* observer)
{
    std::erase(m_observers, observer);
}

// ---- file ------------------------------------------------------------------------------------

void Table::clearRows()
{
    ++m_rowsVersion;
    m_rowsByKey.clear();
    m_ordered.clear();
    m_view.clear();
    m_position = -1;
    m_eof = m_bof = true;
    dropBuffer();
}

void Table::createDataSet()
{
    if (isActive())
        throw TableError(QStringLiteral("%1: cannot create an open table.").arg(m_name));
    clearRows();
    m_state = TableState::Browse;
    notify();
}

void Table::saveToFile(const QString& path)
{
    requireActive();
    TableFile::create(path, m_fields);
    TableFile target(path, false);
    target.beginBatch();
    for (const Row* row : m_ordered) {
        QHash<int, QByteArray> blobs;
        for (int i = 0; i < m_fields.size(); ++i) {
            const int slot = m_layout.slotOfField(i);
            if (m_fields[i].type == FieldType::Blob && slot >= 0 &&
                row->values.integer(m_layout, slot) > 0)
                blobs.insert(i, m_file->readBlob(i, row->key));
        }
        target.insertRow(m_layout, row->values, blobs, row->key);
    }
    target.commitBatch();
}

void Table::loadFile()
{
    auto file = std::make_unique<TableFile>(m_fileName, m_readOnly);
    if (m_fields.isEmpty())
        setFields(file->fields()); // a view opened by file name takes the file's fields
    else
        file->checkFields(m_fields);
    clearRows();
    const auto [first, last] = file->keyRange();
    if (last - first < KeysReadByTwoThreads || !loadHalvesTogether(*file, first, last)) {
        clearRows();
        file->loadRows(m_layout, [this](qint64 key, RecordValues&& values) {
            m_ordered.push_back(m_rowsByKey.add(key, std::move(values))); // arrives in key order
        });
    }
    m_file = std::move(file);
}

// A big table is read in two halves of its keys at once, the upper half through a connection
// of its own. Answers false when another connection wrote to the file meanwhile, as the halves
// may then not fit together.
bool Table::loadHalvesTogether(TableFile& file, qint64 first, qint64 last)
{
    using Half = std::vector<std::pair<qint64, RecordValues>>;
    const qint64 middle = first + (last - first) / 2;
    const auto collect = [](Half& rows) {
        return [&rows](qint64 key, RecordValues&& values) {
            rows.emplace_back(key, std::move(values));
        };
    };
    Half upper;
    std::unique_ptr<TableFile> other;
    std::future<void> upperRead = std::async(std::launch::async, [&] {
        other = std::make_unique<TableFile>(m_fileName, true);
        other->loadRows(m_layout, middle + 1, last, collect(upper));
    });
    Half lower;
    std::exception_ptr failure;
    try {
        file.loadRows(m_layout, first, middle, collect(lower));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        upperRead.get();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Each connection notices a write made after it began reading; both look once both
    // have read.
    if (file.changedElsewhere() || other->changedElsewhere()) {
        qCInfo(lcStore) << "The table" << m_name << "changed while it was read; reading it again.";
        return false;
    }
    m_rowsByKey.reserve(lower.size() + upper.size());
    m_ordered.reserve(lower.size() + upper.size());
    for (Half* half : {&lower, &upper})
        for (auto& [key, values] : *half) // in key order, the lower half first
            m_ordered.push_back(m_rowsByKey.add(key, std::move(values)));
    return true;
}

void Table::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    try {
        loadFile();
    } catch (...) {
        clearRows();
        m_file.reset();
        throw;
    }
    buildOrdering();
    showRows();
}

void Table::openTogether(const std::vector<Table*>& tables)
{
    std::vector<Table*> opening;
    for (Table* table : tables)
        if (!table->isActive())
            opening.push_back(table);
    for (Table* table : opening)
        if (table->beforeOpen)
            table->beforeOpen(*table);
    // Reading a file touches nothing but its own table.
    std::vector<std::future<void>> reads;
    for (Table* table : opening)
        reads.push_back(std::async(std::launch::async, [table] { table->loadFile(); }));
    std::exception_ptr failure;
    for (size_t i = 0; i < opening.size(); ++i) {
        Table& table = *opening[i];
        try {
            reads[i].get();
            if (!failure) {
                table.buildOrdering();
                table.showRows();
                continue;
            }
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        table.clearRows();
        table.m_file.reset();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Table::showRows()
{
    m_state = TableState::Browse;
    buildView();
    setPosition(m_view.empty() ? -1 : 0);
    if (afterOpen)
        afterOpen(*this);
    if (!m_view.empty() && afterScroll)
        afterScroll(*this);
    notify();
}

void Table::close()
{
    if (!isActive())
        return;
    if (beforeClose)
        beforeClose(*this);
    // A table created in memory reaches its file when it is closed.
    if (!m_file && !m_fileName.isEmpty() && !QFileInfo::exists(m_fileName))
        TableFile::create(m_fileName, m_fields);
    m_file.reset();
    clearRows();
    closed();
}

void Table::closed()
{
    m_state = TableState::Inactive;
    if (afterClose)
        afterClose(*this);
    notify();
}

void Table::reopen()
{
    // Rows read from a file that only this table wrote to since are what reading it again
    // would give; the hooks, the filter and the cursor go through a reopening all the same.
    const bool keepRows =
        isActive() && m_file && m_file->path() == m_fileName && !m_file->changedElsewhere();
    if (!keepRows) {
        close();
        return open();
    }
    if (beforeClose)
        beforeClose(*this);
    dropBuffer();
    closed();
    if (beforeOpen)
        beforeOpen(*this);
    showRows();
}

TableFile& Table::ensureFile()
{
    if (!m_file) {
        if (m_fileName.isEmpty())
            throw TableError(QStringLiteral("%1: the table has no file.").arg(m_name));
        if (!QFileInfo::exists(m_fileName))
            TableFile::create(m_fileName, m_fields);
        auto file = std::make_unique<TableFile>(m_fileName, m_readOnly);
        file->checkFields(m_fields);
        m_file = std::move(file);
    }
    return *m_file;
}

void Table::beginBatch()
{
    requireBrowse("save to");
    ensureFile().beginBatch();
}

void Table::endBatch(LogCopy copy)
{
    if (!m_file)
        return;
    try {
        m_file->commitBatch(copy);
    } catch (const TableError&) {
        reloadAfterRollback();
        throw;
    }
}

void Table::rollbackBatch()
{
    if (!m_file)
        return;
    m_file->rollbackBatch();
    reloadAfterRollback();
}

// Rows saved in a batch that never reached the file must not stay on show.
void Table::reloadAfterRollback()
{
    if (inBatch())
        return;
    if (isEditing())
        cancel();
    close();
    open();
}

bool Table::inBatch() const
{
    return m_file && m_file->inBatch();
}

void Table::setFileNote(const QString& name, const QString& value)
{
    ensureFile().setNote(name, value);
}

// ---- reopening -------------------------------------------------------------------------------

bool ReopenTable(Table& table)
{
    try {
        QVariantList current;
        const bool ordered = !table.indexFieldNames().isEmpty();
        if (ordered && !table.isEmpty())
            for (const QString& name : table.indexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts))
                current << table.value(name.trimmed());
        table.reopen();
        if (!current.isEmpty())
            table.findKey(current);
        return true;
    } catch (const TableError& error) {
        qCWarning(lcStore) << "The table" << table.name()
                           << "could not be reopened:" << error.message();
        return false;
    }
}
