#include "Table.h"
#include "StoreLog.h"
#include "TableFile.h"

#include "DayNumber.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

// Points field reads at another row for the duration of a filter or computed-fields call.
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

namespace {

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

} // namespace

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
    // that address found last time, checked against the name, spares hashing it.
    RecentName& recent =
        m_recentNames[(quintptr(fieldName.constData()) / sizeof(QChar)) % m_recentNames.size()];
    if (recent.text == fieldName.constData() && m_fields[recent.index].name == fieldName)
        return recent.index;
    // Names are matched regardless of case; most callers spell them exactly.
    const auto exact = m_fieldIndexByExactName.constFind(fieldName);
    if (exact == m_fieldIndexByExactName.cend())
        return m_fieldIndexByName.value(fieldName.toLower(), -1);
    recent = {fieldName.constData(), exact.value()};
    return exact.value();
}

const FieldDef& Table::field(const QString& fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw TableError(QStringLiteral("%1: field '%2' not found.").arg(m_name, fieldName));
    return m_fields[index];
}

void Table::requireActive() const
{
    if (!isActive())
        throw TableError(QStringLiteral("%1: cannot perform this operation on a closed table.")
                             .arg(m_name));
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
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    for (TableObserver* observer : m_observers)
        observer->tableChanged();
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
    m_rowsByKey.clear();
    m_ordered.clear();
    m_view.clear();
    m_position = -1;
    m_eof = m_bof = true;
    dropBuffer();
}

void Table::dropBuffer()
{
    m_editRow = nullptr;
    m_buffer.clear();
    m_bufferBlobs.clear();
    m_modified = false;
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
    file->loadRows(m_layout, [this](qint64 key, RecordValues&& values) {
        Row* row = new Row{key, std::move(values)};
        m_rowsByKey.add(row);
        m_ordered.push_back(row); // arrives in key order
    });
    m_file = std::move(file);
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

void Table::endBatch()
{
    if (!m_file)
        return;
    try {
        m_file->commitBatch();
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

// ---- ordering and visibility -------------------------------------------------------------------

int Table::compareFieldOf(const Row* a, const Row* b, int fieldIndex) const
{
    if (fieldIndex == m_keyField)
        return a->key < b->key ? -1 : (a->key > b->key ? 1 : 0);
    const int slot = m_layout.slotOfField(fieldIndex);
    const bool aNull = a->values.isNull(m_layout, slot), bNull = b->values.isNull(m_layout, slot);
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const RecordLayout::Slot& info = m_layout.slot(slot);
    if (info.text)
        return a->values.text(m_layout, slot).compare(b->values.text(m_layout, slot));
    if (isDateType(info.type))
        return compareNumbers(a->values.real(m_layout, slot), b->values.real(m_layout, slot));
    const qint64 x = a->values.integer(m_layout, slot), y = b->values.integer(m_layout, slot);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool Table::rowLess(const Row* a, const Row* b) const
{
    for (int fieldIndex : m_ordering.fields)
        if (const int c = compareFieldOf(a, b, fieldIndex))
            return c < 0;
    return a->key < b->key;
}

int Table::lowerBound(const std::vector<Row*>& rows, const Row* row) const
{
    // A new row mostly goes last (keys only grow), which one comparison settles.
    if (rows.empty() || rowLess(rows.back(), row))
        return int(rows.size());
    return int(std::lower_bound(rows.begin(), rows.end(), row,
                                [this](const Row* a, const Row* b) { return rowLess(a, b); }) -
               rows.begin());
}

int Table::positionOf(const Row* row) const
{
    const int position = lowerBound(m_view, row);
    return position < int(m_view.size()) && m_view[size_t(position)] == row ? position : -1;
}

void Table::buildOrdering()
{
    // Rows arrive in key order, which is already the key ordering.
    if (!m_ordering.fields.empty())
        std::sort(m_ordered.begin(), m_ordered.end(),
                  [this](const Row* a, const Row* b) { return rowLess(a, b); });
    else
        std::sort(m_ordered.begin(), m_ordered.end(),
                  [](const Row* a, const Row* b) { return a->key < b->key; });
}

void Table::buildView()
{
    m_view.clear();
    if (!m_filtered) {
        m_view = m_ordered;
        return;
    }
    m_view.reserve(m_ordered.size());
    for (Row* row : m_ordered)
        if (accepts(*row))
            m_view.push_back(row);
}

bool Table::accepts(const Row& row)
{
    if (!m_filtered)
        return true;
    const RecordContext context{&row, false};
    ContextGuard guard(*this, context);
    if (m_filterField >= 0 && fieldValue(context, m_filterField).toString() != m_filterValue)
        return false;
    return !m_filterCallback || m_filterCallback(*this);
}

int Table::placeRow(Row* row)
{
    m_ordered.insert(m_ordered.begin() + lowerBound(m_ordered, row), row);
    if (!accepts(*row))
        return -1;
    const int position = lowerBound(m_view, row);
    m_view.insert(m_view.begin() + position, row);
    return position;
}

void Table::unplaceRow(Row* row)
{
    const int ordered = lowerBound(m_ordered, row);
    if (ordered < int(m_ordered.size()) && m_ordered[size_t(ordered)] == row)
        m_ordered.erase(m_ordered.begin() + ordered);
    const int visible = positionOf(row);
    if (visible >= 0)
        m_view.erase(m_view.begin() + visible);
}

void Table::setIndexFieldNames(const QString& names)
{
    Ordering ordering;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = fieldIndex(name.trimmed());
        if (index < 0 || !m_fields[index].isStored() || m_fields[index].type == FieldType::Blob)
            throw TableError(
                QStringLiteral("%1: cannot order by field '%2'.").arg(m_name, name.trimmed()));
        ordering.fields.push_back(index);
    }
    if (ordering.fields.size() == 1 && ordering.fields[0] == m_keyField)
        ordering.fields.clear(); // the key alone is the natural order
    m_indexFieldNames = names;
    m_ordering = ordering;
    if (!isActive())
        return;
    checkBrowseMode();
    const Row* current = currentRow();
    buildOrdering();
    buildView();
    const int position = current ? positionOf(current) : -1;
    setPosition(position >= 0 ? position : (m_view.empty() ? -1 : 0));
    notify();
}

void Table::setOnFilterRecord(std::function<bool(Table&)> accept)
{
    m_filterCallback = std::move(accept);
    if (isActive() && m_filtered)
        refilter();
}

void Table::setFilter(const QString& expression)
{
    // Only the form  field = 'value'  is understood, compared exactly; a quote inside the value
    // is written twice.
    static const QRegularExpression form(QStringLiteral(R"(^\s*([^=']+?)\s*=\s*'((?:[^']|'')*)'\s*$)"));
    int filterField = -1;
    QString filterValue;
    if (!expression.trimmed().isEmpty()) {
        const QRegularExpressionMatch match = form.match(expression);
        filterField = match.hasMatch() ? fieldIndex(match.captured(1)) : -1;
        if (filterField < 0)
            throw TableError(
                QStringLiteral("%1: unsupported filter \"%2\".").arg(m_name, expression));
        filterValue = match.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    m_filterText = expression;
    m_filterField = filterField;
    m_filterValue = filterValue;
    if (isActive() && m_filtered)
        refilter();
}

void Table::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (!isActive())
        return;
    checkBrowseMode();
    buildView();
    first();
}

void Table::refilter()
{
    requireActive();
    const Row* current = currentRow();
    buildView();
    const int position = current ? positionOf(current) : -1;
    setPosition(position >= 0 ? position : (m_view.empty() ? -1 : 0));
    notify();
}

void Table::refilterCurrentRow()
{
    requireActive();
    if (isEditing() || m_position < 0 || accepts(*m_view[size_t(m_position)]))
        return;
    m_view.erase(m_view.begin() + m_position);
    setPosition(m_position);
    if (afterScroll)
        afterScroll(*this);
    notify();
}

// ---- navigation ------------------------------------------------------------------------------

const Table::Row* Table::currentRow() const
{
    if (m_position < 0 || m_position >= int(m_view.size()))
        return nullptr;
    return m_view[size_t(m_position)];
}

void Table::setPosition(int position)
{
    m_position = m_view.empty() ? -1 : std::clamp(position, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
}

void Table::checkBrowseMode()
{
    requireActive();
    if (m_state == TableState::SetKey)
        m_state = TableState::Browse;
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Table::scrolled(const std::function<void()>& move)
{
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    move();
    if (afterScroll)
        afterScroll(*this);
    notify();
}

void Table::first()
{
    scrolled([this] {
        setPosition(0);
        m_bof = true;
    });
}

void Table::last()
{
    scrolled([this] {
        setPosition(int(m_view.size()) - 1);
        m_eof = true;
    });
}

void Table::moveBy(int distance)
{
    scrolled([this, distance] {
        const int count = int(m_view.size());
        const int target = m_position + distance;
        if (count == 0) {
            m_bof = m_eof = true;
        } else if (target >= count) {
            m_position = count - 1;
            m_eof = true;
            m_bof = false;
        } else if (target < 0) {
            m_position = 0;
            m_bof = true;
            m_eof = false;
        } else {
            m_position = target;
            m_bof = m_eof = false;
        }
    });
}

void Table::next()
{
    moveBy(1);
}

void Table::prior()
{
    moveBy(-1);
}

int Table::recNo() const
{
    return m_position + 1;
}

void Table::setRecNo(int recNo)
{
    scrolled([this, recNo] {
        setPosition(recNo - 1);
        m_bof = m_eof = false;
    });
}

// ---- bookmarks and keys ----------------------------------------------------------------------

Bookmark Table::bookmark() const
{
    const Row* row = currentRow();
    return row ? Bookmark{row->key} : Bookmark{};
}

bool Table::bookmarkValid(const Bookmark& bookmark) const
{
    const Row* row = m_rowsByKey.find(bookmark.key);
    return row && positionOf(row) >= 0;
}

void Table::gotoBookmark(const Bookmark& bookmark)
{
    const Row* row = m_rowsByKey.find(bookmark.key);
    const int position = row ? positionOf(row) : -1;
    if (position < 0)
        throw TableError(QStringLiteral("%1: record not found.").arg(m_name));
    scrolled([this, position] { setPosition(position); m_bof = m_eof = false; });
}

std::vector<int> Table::orderingFields() const
{
    if (!m_ordering.fields.empty())
        return m_ordering.fields;
    return m_keyField >= 0 ? std::vector<int>{m_keyField} : std::vector<int>{};
}

int Table::compareRowToValues(const Row* row, const QVariantList& values) const
{
    const std::vector<int> fields = orderingFields();
    const RecordContext context{row, false};
    for (int i = 0; i < values.size() && i < int(fields.size()); ++i) {
        const QVariant a = storedValue(context, fields[size_t(i)]);
        const QVariant b = converted(fields[size_t(i)], values[i]);
        if (a.isNull() || b.isNull()) {
            if (const int c = int(b.isNull()) - int(a.isNull()))
                return c;
            continue;
        }
        int c;
        if (m_fields[fields[size_t(i)]].isText())
            c = a.toString().compare(b.toString());
        else
            c = compareNumbers(a.toDouble(), b.toDouble());
        if (c != 0)
            return c;
    }
    return 0;
}

bool Table::findKey(const QVariantList& values)
{
    checkBrowseMode();
    const auto found = std::lower_bound(
        m_view.begin(), m_view.end(), values,
        [this](const Row* row, const QVariantList& key) { return compareRowToValues(row, key) < 0; });
    if (found == m_view.end() || compareRowToValues(*found, values) != 0)
        return false;
    const int position = int(found - m_view.begin());
    scrolled([this, position] { setPosition(position); m_bof = m_eof = false; });
    return true;
}

void Table::setKey()
{
    checkBrowseMode();
    m_keyBuffer.assign(size_t(m_fields.size()), QVariant());
    m_state = TableState::SetKey;
}

bool Table::gotoKey()
{
    if (m_state != TableState::SetKey)
        throw TableError(QStringLiteral("%1: setKey() must come before gotoKey().").arg(m_name));
    m_state = TableState::Browse;
    QVariantList values;
    const std::vector<int> fields = orderingFields();
    for (int index : fields) {
        if (m_keyBuffer[size_t(index)].isNull())
            break;
        values << m_keyBuffer[size_t(index)];
    }
    return findKey(values);
}

// ---- changing rows ---------------------------------------------------------------------------

void Table::startBuffer(const Row* from)
{
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    m_bufferBlobs.clear();
    m_modified = false;
    if (!from)
        return;
    for (int slot = 0; slot < m_layout.slotCount(); ++slot)
        m_buffer[size_t(m_layout.slot(slot).fieldIndex)] = from->values.value(m_layout, slot);
}

void Table::append()
{
    requireBrowse("insert into");
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    startBuffer(nullptr);
    m_editRow = nullptr;
    m_state = TableState::Insert;
    if (onNewRecord)
        onNewRecord(*this);
    m_modified = false;
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
    notify();
}

void Table::insert()
{
    // Rows take their place in the ordering when saved, so inserting and appending differ only
    // in where the user-interface shows the new row meanwhile.
    append();
}

void Table::edit()
{
    if (isEditing())
        return;
    requireBrowse("edit");
    checkBrowseMode();
    if (m_view.empty())
        return append();
    if (beforeEdit)
        beforeEdit(*this);
    m_editRow = m_view[size_t(m_position)];
    startBuffer(m_editRow);
    m_state = TableState::Edit;
    if (afterEdit)
        afterEdit(*this);
    notify();
}

RecordValues Table::packBuffer() const
{
    if (!m_packer)
        m_packer.emplace(m_layout);
    RecordValues::Builder& builder = *m_packer;
    for (int slot = 0; slot < m_layout.slotCount(); ++slot)
        builder.setValue(slot, m_buffer[size_t(m_layout.slot(slot).fieldIndex)]);
    return builder.finish();
}

void Table::savePost()
{
    TableFile& file = ensureFile();
    RecordValues values = packBuffer();
    Row* row = m_editRow;
    if (m_state == TableState::Insert) {
        const qint64 key = file.insertRow(m_layout, values, m_bufferBlobs);
        row = new Row{key, std::move(values)};
        m_rowsByKey.add(row);
    } else {
        file.updateRow(m_layout, row->key, values, m_bufferBlobs);
        unplaceRow(row);
        row->values = std::move(values);
    }
    m_state = TableState::Browse; // the filter sees the saved row, not the buffer
    const int position = placeRow(row);
    // A saved row the filter hides leaves the cursor on its neighbour.
    setPosition(position >= 0 ? position : lowerBound(m_view, row));
    m_bof = m_eof = false;
}

void Table::post()
{
    requireActive();
    if (m_state == TableState::SetKey) {
        m_state = TableState::Browse;
        return;
    }
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    if (!isEditing())
        return; // the hook ended the edit itself
    try {
        savePost();
    } catch (const TableError& error) {
        if (onPostError && onPostError(*this, error) == PostErrorAction::Abort)
            return;
        throw;
    }
    dropBuffer();
    if (afterPost)
        afterPost(*this);
    notify();
}

void Table::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    const bool wasInsert = m_state == TableState::Insert;
    m_state = TableState::Browse;
    dropBuffer();
    if (afterCancel)
        afterCancel(*this);
    if (wasInsert && afterScroll)
        afterScroll(*this);
    notify();
}

void Table::deleteRecord()
{
    requireBrowse("delete from");
    if (m_state == TableState::Insert)
        return cancel();
    checkBrowseMode();
    if (m_view.empty())
        throw TableError(
            QStringLiteral("%1: cannot perform this operation on an empty table.").arg(m_name));
    if (beforeDelete)
        beforeDelete(*this);
    if (beforeScroll)
        beforeScroll(*this);
    Row* row = m_view[size_t(m_position)];
    ensureFile().deleteRow(row->key);
    const int position = m_position;
    unplaceRow(row);
    m_rowsByKey.remove(row);
    setPosition(position);
    m_bof = m_eof = m_view.empty();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
    notify();
}

void Table::emptyDataSet()
{
    requireBrowse("empty");
    if (isEditing())
        cancel();
    ensureFile().deleteAllRows();
    clearRows();
    notify();
}

// ---- fields ----------------------------------------------------------------------------------

Table::RecordContext Table::currentContext() const
{
    if (m_override)
        return *m_override;
    if (isEditing())
        return {nullptr, true};
    return {currentRow(), false};
}

QVariant Table::storedValue(const RecordContext& context, int fieldIndex) const
{
    const FieldDef& def = m_fields[fieldIndex];
    if (fieldIndex == m_keyField) {
        const Row* row = context.buffer ? m_editRow : context.row;
        if (!row)
            return {};
        return def.type == FieldType::AutoInc ? QVariant(int(row->key)) : QVariant(row->key);
    }
    if (context.buffer)
        return m_buffer[size_t(fieldIndex)];
    if (!context.row)
        return {};
    return context.row->values.value(m_layout, m_layout.slotOfField(fieldIndex));
}

QVariant Table::calculatedValue(const RecordContext& context, int fieldIndex) const
{
    if (m_calculating)
        return m_calcValues[size_t(fieldIndex)];
    m_calcValues.assign(size_t(m_fields.size()), QVariant());
    if (onCalcFields && (context.buffer || context.row)) {
        ContextGuard guard(*this, context);
        m_calculating = true;
        try {
            onCalcFields(const_cast<Table&>(*this));
        } catch (...) {
            m_calculating = false;
            throw;
        }
        m_calculating = false;
    }
    return m_calcValues[size_t(fieldIndex)];
}

QVariant Table::lookupValue(const RecordContext& context, int index) const
{
    const FieldDef& def = m_fields[index];
    const Table* other = m_lookupTables.value(index);
    const int keyIndex = fieldIndex(def.lookupKeyField);
    if (!other || !other->isActive() || keyIndex < 0)
        return {};
    const QVariant key = fieldValue(context, keyIndex);
    const int otherKey = other->fieldIndex(def.lookupTableKeyField);
    const int otherResult = other->fieldIndex(def.lookupResultField);
    if (key.isNull() || otherKey < 0 || otherResult < 0)
        return {};
    const Row* found = nullptr;
    if (otherKey == other->m_keyField) {
        found = other->m_rowsByKey.find(key.toLongLong());
    } else {
        for (const Row* row : other->m_ordered)
            if (other->storedValue({row, false}, otherKey) == key) {
                found = row;
                break;
            }
    }
    if (!found)
        return {};
    return converted(index, other->storedValue({found, false}, otherResult));
}

QVariant Table::fieldValue(const RecordContext& context, int fieldIndex) const
{
    switch (m_fields[fieldIndex].kind) {
    case FieldKind::Calculated:
        return calculatedValue(context, fieldIndex);
    case FieldKind::Lookup:
        return lookupValue(context, fieldIndex);
    case FieldKind::Data:
        break;
    }
    return storedValue(context, fieldIndex);
}

QVariant Table::value(int fieldIndex) const
{
    requireActive();
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        throw TableError(QStringLiteral("%1: no field number %2.").arg(m_name).arg(fieldIndex));
    if (m_fields[fieldIndex].type == FieldType::Blob)
        return asBlob(m_fields[fieldIndex].name);
    return fieldValue(currentContext(), fieldIndex);
}

QVariant Table::value(const QString& fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        field(fieldName); // raises
    return value(index);
}

RecordValues Table::currentRecordValues() const
{
    requireActive();
    const RecordContext context = currentContext();
    if (context.buffer)
        return packBuffer();
    return context.row ? context.row->values : RecordValues();
}

QVariant Table::valueAt(int position, int fieldIndex) const
{
    requireActive();
    if (position < 0 || position >= int(m_view.size()))
        return {};
    const RecordContext context{m_view[size_t(position)], false};
    return fieldValue(context, fieldIndex);
}

bool Table::isNull(const QString& fieldName) const
{
    const FieldDef& def = field(fieldName);
    if (def.type == FieldType::Blob)
        return blobSize(fieldName) == 0;
    return value(fieldName).isNull();
}

QString Table::asString(const QString& fieldName) const
{
    const FieldDef& def = field(fieldName);
    const QVariant v = value(fieldName);
    if (v.isNull())
        return {};
    switch (def.type) {
    case FieldType::Date:
        return DayNumber::toDate(v.toDouble()).toString(Qt::ISODate);
    case FieldType::DateTime:
        return DayNumber::toDateTime(v.toDouble()).toString(Qt::ISODate);
    case FieldType::Blob:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 Table::asInteger(const QString& fieldName) const
{
    return value(fieldName).toLongLong();
}

double Table::asDate(const QString& fieldName) const
{
    return value(fieldName).toDouble();
}

qint64 Table::blobSize(const QString& fieldName) const
{
    requireActive();
    const int index = fieldIndex(fieldName);
    field(fieldName);
    const RecordContext context = currentContext();
    if (context.buffer && m_bufferBlobs.contains(index))
        return m_bufferBlobs.value(index).size();
    return storedValue(context, index).toLongLong();
}

QByteArray Table::asBlob(const QString& fieldName) const
{
    requireActive();
    const int index = fieldIndex(fieldName);
    if (index < 0 || m_fields[index].type != FieldType::Blob)
        throw TableError(QStringLiteral("%1: '%2' is not a blob field.").arg(m_name, fieldName));
    const RecordContext context = currentContext();
    if (context.buffer && m_bufferBlobs.contains(index))
        return m_bufferBlobs.value(index);
    const Row* row = context.buffer ? m_editRow : context.row;
    if (!row || storedValue(context, index).toLongLong() <= 0 || !m_file)
        return {};
    return m_file->readBlob(index, row->key);
}

QVariant Table::converted(int fieldIndex, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const FieldDef& def = m_fields[fieldIndex];
    bool ok = true;
    QVariant result;
    switch (def.type) {
    case FieldType::String: {
        const QString text = value.toString();
        return def.size > 0 ? text.left(def.size) : text;
    }
    case FieldType::Memo:
        return value.toString();
    case FieldType::AutoInc:
    case FieldType::Integer:
        result = value.toString().trimmed().toInt(&ok);
        break;
    case FieldType::LargeInt:
    case FieldType::Blob:
        result = value.toString().trimmed().toLongLong(&ok);
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return DayNumber::fromDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return DayNumber::fromDateTime(value.toDateTime());
        result = value.toDouble(&ok);
        break;
    }
    if (!ok)
        throw TableError(QStringLiteral("%1: '%2' is not a valid value for field '%3'.")
                             .arg(m_name, value.toString(), def.name));
    return result;
}

void Table::setValue(int fieldIndex, const QVariant& value)
{
    requireActive();
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        throw TableError(QStringLiteral("%1: no field number %2.").arg(m_name).arg(fieldIndex));
    const FieldDef& def = m_fields[fieldIndex];
    if (m_calculating && def.kind == FieldKind::Calculated) {
        m_calcValues[size_t(fieldIndex)] = converted(fieldIndex, value);
        return;
    }
    if (m_state == TableState::SetKey) {
        m_keyBuffer[size_t(fieldIndex)] = converted(fieldIndex, value);
        return;
    }
    if (!def.isStored() || def.isKey())
        throw TableError(
            QStringLiteral("%1: field '%2' cannot be modified.").arg(m_name, def.name));
    if (!isEditing())
        throw TableError(QStringLiteral("%1: the table is not in edit or insert mode.").arg(m_name));
    if (def.type == FieldType::Blob)
        return setBlob(def.name, value.toByteArray());
    m_buffer[size_t(fieldIndex)] = converted(fieldIndex, value);
    m_modified = true;
    notify();
}

void Table::setValue(const QString& fieldName, const QVariant& value)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        field(fieldName); // raises
    setValue(index, value);
}

void Table::setBlob(const QString& fieldName, const QByteArray& data)
{
    const int index = fieldIndex(fieldName);
    if (index < 0 || m_fields[index].type != FieldType::Blob)
        throw TableError(QStringLiteral("%1: '%2' is not a blob field.").arg(m_name, fieldName));
    if (!isEditing())
        throw TableError(QStringLiteral("%1: the table is not in edit or insert mode.").arg(m_name));
    m_bufferBlobs.insert(index, data);
    m_buffer[size_t(index)] = data.isEmpty() ? QVariant() : QVariant(qint64(data.size()));
    m_modified = true;
    notify();
}

void Table::setLookupTable(const QString& fieldName, Table* lookupTable)
{
    m_lookupTables.insert(fieldIndex(fieldName), lookupTable);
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
