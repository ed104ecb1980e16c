// Reading and writing a table's fields: stored, computed and lookup values, and blobs.

#include "Table.h"
#include "TableContextGuard.h"
#include "TableFile.h"

#include "DayNumber.h"

#include <QDate>
#include <QDateTime>
#include <limits>
#include <optional>

// Reads follow the row a ContextGuard has pinned first, then the edit buffer while editing, then
// the cursor's row; inside onCalcFields this makes value() read the record being calculated, not
// the cursor.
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
    // The key lives in the row, not in its packed values, so it is read from the row. While
    // inserting, m_editRow is null and the key reads as null until the row is saved.
    if (fieldIndex == m_keyField) {
        const Row* row = context.buffer ? m_editRow : context.row;
        if (!row)
            return {};
        // An AutoInc key is handed out as an int, any other key type as the full 64-bit number.
        return def.type == FieldType::AutoInc ? QVariant(int(row->key)) : QVariant(row->key);
    }
    if (context.buffer)
        return m_buffer.value(fieldIndex, def.type);
    if (!context.row)
        return {};
    return context.row->values.value(m_layout, m_layout.slotOfField(fieldIndex));
}

// Each call outside the hook clears every calculated value and reruns onCalcFields, then answers
// the one field asked for. While the hook runs, reads answer what the hook has set so far through
// setValue. With no row and no buffer, the hook is not run and the value is null.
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

// Answers null when no lookup table is set, it is closed, a field name does not resolve, or this
// row's key value is null.
QVariant Table::lookupValue(const RecordContext& context, int index) const
{
    const FieldDef& def = m_fields[index];
    const Table* other = m_lookupTables.value(index);
    const int keyIndex = fieldIndex(def.lookupKeyField);
    if (!other || !other->isActive() || keyIndex < 0)
        return {};
    // Read through fieldValue, so the key in this table may itself be calculated or a lookup.
    const QVariant key = fieldValue(context, keyIndex);
    const int otherKey = other->fieldIndex(def.lookupTableKeyField);
    const int otherResult = other->fieldIndex(def.lookupResultField);
    if (key.isNull() || otherKey < 0 || otherResult < 0)
        return {};
    const Row* found = nullptr;
    // Matching on the other table's key field is a hash look-up; any other field is a scan of its
    // ordered rows in which the first equal value wins.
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
    // The result takes this field's type, so a looked-up text can raise when this field is
    // numeric.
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

void Table::refuseField(int fieldIndex) const
{
    throw TableError(QStringLiteral("%1: no field number %2.").arg(m_name).arg(fieldIndex));
}

QVariant Table::value(int fieldIndex) const
{
    requireField(fieldIndex);
    // A blob's stored value is only its size; value() answers the bytes instead.
    if (m_fields[fieldIndex].type == FieldType::Blob)
        return asBlob(m_fields[fieldIndex].name);
    return fieldValue(currentContext(), fieldIndex);
}

QVariant Table::value(const QString& fieldName) const
{
    return value(existingFieldIndex(fieldName));
}

RecordValues Table::currentRecordValues() const
{
    requireActive();
    const RecordContext context = currentContext();
    // While editing, the buffer is packed into a fresh record; with no current row the record is
    // empty.
    if (context.buffer)
        return packBuffer();
    return context.row ? context.row->values : RecordValues();
}

StoredRows Table::storedRows() const
{
    // A snapshot in m_ordered order: keys[i] and values[i] describe the same row.
    StoredRows rows{m_fields, m_layout, m_keyField, {}, {}};
    rows.keys.reserve(m_ordered.size());
    rows.values.reserve(m_ordered.size());
    for (const Row* row : m_ordered) {
        rows.keys.push_back(row->key);
        rows.values.push_back(row->values);
    }
    return rows;
}

int StoredRows::slotOf(const QString& fieldName) const
{
    // Names match without regard to case; the first match wins and an unknown name gives -1.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return layout.slotOfField(i);
    return -1;
}

QVariant Table::valueAt(int position, int fieldIndex) const
{
    requireActive();
    // A position outside the view answers null rather than raising.
    if (position < 0 || position >= int(m_view.size()))
        return {};
    const RecordContext context{m_view[size_t(position)], false};
    return fieldValue(context, fieldIndex);
}

bool Table::isNull(const QString& fieldName) const
{
    return isNull(existingFieldIndex(fieldName));
}

bool Table::isNull(int fieldIndex) const
{
    requireField(fieldIndex);
    const FieldDef& def = m_fields[fieldIndex];
    if (def.type == FieldType::Blob)
        return blobSize(def.name) == 0;
    // A stored field being edited is read straight from the edit buffer: writing a whole
    // contact asks this of every field.
    if (def.kind == FieldKind::Data && fieldIndex != m_keyField && currentContext().buffer)
        return m_buffer.isNull(fieldIndex);
    return value(fieldIndex).isNull();
}

// True only for a stored field read from a saved row; row may still come back null when there is
// no current row, and callers must check it.
bool Table::readsPackedRow(int fieldIndex, const Row*& row) const
{
    requireActive();
    if (m_fields[fieldIndex].kind != FieldKind::Data)
        return false;
    const RecordContext context = currentContext();
    row = context.row;
    return !context.buffer;
}

// The two readers below give what value() would, without building a QVariant: filters and
// index builds call them for every row.
QString Table::asString(const QString& fieldName) const
{
    const int index = existingFieldIndex(fieldName);
    const Row* row = nullptr;
    if (m_fields[index].isText() && readsPackedRow(index, row)) {
        const int slot = m_layout.slotOfField(index);
        if (!row || row->values.isNull(m_layout, slot))
            return {};
        // The packed text is read in place; only this conversion builds a QString.
        return row->values.text(m_layout, slot).toString();
    }
    const QVariant v = value(index);
    if (v.isNull())
        return {};
    switch (m_fields[index].type) {
    case FieldType::Date:
        // Dates are stored as day numbers and come out as ISO text.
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
    const int index = existingFieldIndex(fieldName);
    const FieldType type = m_fields[index].type;
    const Row* row = nullptr;
    const bool whole = type == FieldType::Integer || type == FieldType::AutoInc;
    if ((whole || type == FieldType::LargeInt) && readsPackedRow(index, row)) {
        if (!row)
            return 0;
        const qint64 number = index == m_keyField
                                  ? row->key
                                  : row->values.integer(m_layout, m_layout.slotOfField(index));
        // Integer and AutoInc numbers are cut to int, matching what value() answers; LargeInt
        // keeps all 64 bits.
        return whole ? qint64(int(number)) : number; // as the QVariant would hold it
    }
    return value(index).toLongLong();
}

double Table::asDate(const QString& fieldName) const
{
    // A null date reads as 0.
    return value(fieldName).toDouble();
}

qint64 Table::blobSize(const QString& fieldName) const
{
    requireActive();
    const int index = fieldIndex(fieldName);
    field(fieldName);
    const RecordContext context = currentContext();
    // A blob set during the edit but not yet saved answers its own byte count; otherwise the size
    // stored with the row.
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
    // The file is read only when a size above zero is stored, so a row that never had a blob costs
    // no read.
    if (!row || storedValue(context, index).toLongLong() <= 0 || !m_file)
        return {};
    return m_file->readBlob(index, row->key);
}

namespace {

// The text a value holds when it was given as a QString, read without a copy; null otherwise.
const QString* heldText(const QVariant& value)
{
    // The type must be QString exactly: a QByteArray or a number holding text is not seen as text
    // here.
    return value.metaType() == QMetaType::fromType<QString>()
               ? static_cast<const QString*>(value.constData())
               : nullptr;
}

bool fitsInteger(qint64 number)
{
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// The number a value holds when it is given as a whole number, as nearly every write of an
// integer field is; other values are read from their text.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    // ULongLong and floating types are missing on purpose of the switch's cases and go through
    // their text: 3.0 becomes "3" and is taken, 3.5 becomes "3.5" and is refused.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant Table::converted(int fieldIndex, const QVariant& value) const
{
    // An invalid or null value always stores null, whatever the field's type.
    if (!value.isValid() || value.isNull())
        return {};
    const FieldDef& def = m_fields[fieldIndex];
    bool ok = true;
    QVariant result;
    // Text given as text, as nearly every write of a text field is: kept as it is when it
    // fits, without a copy.
    if (const QString* text = def.isText() ? heldText(value) : nullptr;
        text && def.takesWholeText(text->size()))
        return value;
    switch (def.type) {
    case FieldType::String: {
        const QString text = value.toString();
        // A positive size cuts the text: with size 5, "Hello world" is kept as "Hello". A size of
        // zero or less keeps it whole.
        return def.size > 0 ? text.left(def.size) : text;
    }
    case FieldType::Memo:
        return value.toString();
    case FieldType::AutoInc:
    case FieldType::Integer:
        if (const auto number = wholeNumber(value); number && fitsInteger(*number))
            return int(*number);
        // Text is trimmed first, so " 42 " gives 42, while "4x" fails and raises below.
        // 5,000,000,000 does not fit an int and its text fails toInt too, so it raises.
        result = value.toString().trimmed().toInt(&ok);
        break;
    case FieldType::LargeInt:
    case FieldType::Blob:
        if (const auto number = wholeNumber(value))
            return *number;
        result = value.toString().trimmed().toLongLong(&ok);
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        // A QDate or QDateTime becomes a day number; anything else must read as a double.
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
    requireField(fieldIndex);
    const FieldDef& def = m_fields[fieldIndex];
    // Inside onCalcFields a calculated field is written to the values the hook is building, not to
    // the buffer.
    if (m_calculating && def.kind == FieldKind::Calculated) {
        m_calcValues[size_t(fieldIndex)] = converted(fieldIndex, value);
        return;
    }
    // In SetKey state any field writes to the key buffer, skipping the checks below.
    if (m_state == TableState::SetKey) {
        m_keyBuffer[size_t(fieldIndex)] = converted(fieldIndex, value);
        return;
    }
    if (!def.isStored() || def.isKey())
        throw TableError(
            QStringLiteral("%1: field '%2' cannot be modified.").arg(m_name, def.name));
    if (!isEditing())
        throw TableError(
            QStringLiteral("%1: the table is not in edit or insert mode.").arg(m_name));
    // Blobs go to setBlob, which keeps the bytes beside the buffer.
    if (def.type == FieldType::Blob)
        return setBlob(def.name, value.toByteArray());
    m_buffer.set(fieldIndex, def.type, converted(fieldIndex, value));
    bufferChanged();
}

// The condition under which the typed setters below may write the buffer directly; in any other
// case setValue's checks raise the matching error.
bool Table::writesEditBuffer(int fieldIndex) const
{
    requireField(fieldIndex);
    const FieldDef& def = m_fields[fieldIndex];
    return isEditing() && def.isStored() && !def.isKey() && def.type != FieldType::Blob;
}

void Table::bufferChanged()
{
    m_modified = true;
    notify();
}

void Table::setString(int fieldIndex, const QString& value)
{
    // Text the field takes whole skips conversion; otherwise setValue cuts, converts or raises.
    if (!writesEditBuffer(fieldIndex) || !m_fields[fieldIndex].takesWholeText(value.size()))
        return setValue(fieldIndex, value);
    m_buffer.setText(fieldIndex, value);
    bufferChanged();
}

void Table::setInteger(int fieldIndex, qint64 value)
{
    // The type is read only once the position has been checked.
    const auto takes = [value](FieldType type) {
        // Only LargeInt, or Integer with a value that fits an int, goes straight into the buffer;
        // anything else goes through setValue, where an Integer field given 5,000,000,000 raises.
        return type == FieldType::LargeInt || (type == FieldType::Integer && fitsInteger(value));
    };
    if (!writesEditBuffer(fieldIndex) || !takes(m_fields[fieldIndex].type))
        return setValue(fieldIndex, value);
    m_buffer.setNumber(fieldIndex, value);
    bufferChanged();
}

void Table::setDate(int fieldIndex, double dayNumber)
{
    // A date or date-time field takes the day number as it is; any other field converts it through
    // setValue.
    if (!writesEditBuffer(fieldIndex) || !isDateType(m_fields[fieldIndex].type))
        return setValue(fieldIndex, dayNumber);
    m_buffer.setDayNumber(fieldIndex, dayNumber);
    bufferChanged();
}

void Table::setValue(const QString& fieldName, const QVariant& value)
{
    setValue(existingFieldIndex(fieldName), value);
}

void Table::setBlob(const QString& fieldName, const QByteArray& data)
{
    const int index = fieldIndex(fieldName);
    if (index < 0 || m_fields[index].type != FieldType::Blob)
        throw TableError(QStringLiteral("%1: '%2' is not a blob field.").arg(m_name, fieldName));
    if (!isEditing())
        throw TableError(
            QStringLiteral("%1: the table is not in edit or insert mode.").arg(m_name));
    // The bytes wait in m_bufferBlobs until the save writes them; the buffer slot holds only their
    // size, or null when empty, which is what blobSize and isNull read.
    m_bufferBlobs.insert(index, data);
    if (data.isEmpty())
        m_buffer.setNull(index);
    else
        m_buffer.setNumber(index, data.size());
    bufferChanged();
}

void Table::setLookupTable(const QString& fieldName, Table* lookupTable)
{
    // Setting a null table leaves the field reading as null, since lookupValue then finds no
    // table.
    m_lookupTables.insert(fieldIndex(fieldName), lookupTable);
}
