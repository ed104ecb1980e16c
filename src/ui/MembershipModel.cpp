/*
 * Serves membership rows to views by reading them straight from the Table on each data call. The
 * model itself keeps only its row count and whether its last row is the row being inserted. It
 * registers as the table's observer in the constructor and unregisters in the destructor. Each
 * notification runs through follow, which raises m_followingTable during the change and then emits
 * currentRowChanged. Single-row changes are told as an insert, a removal or a repaint, with m_lag
 * redirecting reads while Qt's begin/end pair is open. Anything else goes to followWholeTable.
 * Table record numbers count from 1, model rows from 0.
 */
#include "MembershipModel.h"

#include "DayNumber.h"
#include "ShortDate.h"
#include "TranslateText.h"

#include <QLocale>
#include <QScopedValueRollback>

MembershipModel::MembershipModel(Table& memberships, QList<ViewColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(memberships), m_columns(std::move(columns)),
      m_contactKeyField(memberships.fieldIndex(QStringLiteral("OrderPhotos")))
{
    for (const ViewColumn& column : m_columns) {
        m_fieldColumns << column.field;
        // Field positions are looked up once here, so data needs no name lookup per cell.
        m_fieldIndexes << m_table.fieldIndex(column.field);
    }
    // The count and the new-row flag are taken before observing starts, so the first notification
    // compares against the table as it stood here.
    m_count = countNow();
    m_newRowShown = newRowNow();
    m_table.addObserver(this);
}

MembershipModel::~MembershipModel()
{
    m_table.removeObserver(this);
}

int MembershipModel::countNow() const
{
    if (!m_table.isActive())
        return 0;
    // In Insert state the new row is not among the table's records, so one row is added. For
    // example, 10 records while inserting give 11 rows, and the last one is the new row.
    return m_table.recordCount() + (newRowNow() ? 1 : 0);
}

bool MembershipModel::newRowNow() const
{
    return m_table.state() == TableState::Insert;
}

int MembershipModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int MembershipModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int MembershipModel::currentRow() const
{
    if (!m_table.isActive())
        return -1;
    if (m_table.state() == TableState::Insert)
        return m_table.recordCount();
    // Record 1 is model row 0.
    return m_table.recNo() - 1;
}

void MembershipModel::moveTo(int row)
{
    // A move is refused when the row is out of range, is already current, or while the table is
    // editing. The new row at recordCount is out of range too, so a view's selection never moves
    // the table off a row being edited.
    if (row < 0 || row >= m_table.recordCount() || row == currentRow() || m_table.isEditing())
        return;
    m_table.setRecNo(row + 1);
}

QVariant MembershipModel::fieldValue(int row, int fieldIndex) const
{
    // The row being inserted or edited shows what is typed.
    const bool buffered = (m_table.state() == TableState::Insert && row == m_table.recordCount()) ||
                          (m_table.state() == TableState::Edit && row == m_table.recNo() - 1);
    return buffered ? m_table.value(fieldIndex) : m_table.valueAt(row, fieldIndex);
}

bool MembershipModel::isDate(const FieldDef& field)
{
    return isDateType(field.type);
}

QString MembershipModel::shownText(const FieldDef& field, const QVariant& value)
{
    if (value.isNull())
        return {};
    if (isDate(field)) {
        const double day = value.toDouble();
        // Day 0 shows as empty, like a null date.
        return day == 0 ? QString()
                        : QLocale().toString(DayNumber::toDate(day), QLocale::ShortFormat);
    }
    return value.toString();
}

QVariant MembershipModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_table.isActive())
        return {};
    // During a row change, rows from m_lag.from on are read m_lag.by rows further on. After an
    // insert at 3 (lag {3, 1}), model row 3 still answers with table row 4 until endInsertRows.
    const int row = index.row() >= m_lag.from ? index.row() + m_lag.by : index.row();
    // A table error while reading a cell gives an empty value instead of an exception thrown
    // through the view's painting.
    try {
        if (role == ContactKeyRole)
            return fieldValue(row, m_contactKeyField);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != FileTextRole)
            return {};
        const int fieldIndex = m_fieldIndexes[index.column()];
        const FieldDef& field = m_table.fields()[fieldIndex];
        const QVariant value = fieldValue(row, fieldIndex);
        // Dates are the only values where FileTextRole and display differ: the file gets
        // ShortDateText, while the screen gets the locale's short format.
        if (role == FileTextRole && isDate(field))
            return value.isNull() || value.toDouble() == 0
                       ? QString()
                       : ShortDateText(DayNumber::toDate(value.toDouble()));
        return shownText(field, value);
    } catch (const TableError&) {
        return {};
    }
}

QVariant MembershipModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ViewColumn& column = m_columns[section];
    // A column without a title shows its field name, untranslated.
    return column.title.isEmpty() ? column.field : TranslateText(column.title);
}

void MembershipModel::languageSwitched()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Dates follow the locale, so every row is repainted as well as the header.
    repaintRows(0, rowCount() - 1);
}

void MembershipModel::tableChanged()
{
    follow([this] { followWholeTable(); });
}

void MembershipModel::rowSaved(int position)
{
    follow([this, position] { followRowChange(position, 0); });
}

void MembershipModel::rowInserted(int position)
{
    follow([this, position] { followRowChange(position, 1); });
}

void MembershipModel::rowRemoved(int position)
{
    follow([this, position] { followRowChange(position, -1); });
}

void MembershipModel::follow(const std::function<void()>& change)
{
    {
        // The rollback sets the flag back when the change ends, even by an exception, before the
        // current row is told.
        const QScopedValueRollback following(m_followingTable, true);
        change();
    }
    emit currentRowChanged(currentRow());
}

void MembershipModel::followWholeTable()
{
    const int count = countNow();
    const bool newRow = newRowNow();
    // The new row appearing adds exactly one row at the end, for example 10 shown rows become 11.
    // It is told as one inserted row.
    if (newRow && !m_newRowShown && count == m_count + 1) {
        beginInsertRows({}, m_count, m_count);
        ++m_count;
        m_newRowShown = true;
        endInsertRows();
    } else if (!newRow && m_newRowShown && count == m_count - 1) {
        removeNewRow();
    } else if (count != m_count) {
        // Any other change of count resets the model. The return skips the repaint, which the
        // reset makes needless.
        beginResetModel();
        m_count = count;
        m_newRowShown = newRow;
        endResetModel();
        return;
    }
    // With the same count the rows may still hold other data, so all of them are repainted below.
    m_newRowShown = newRow;
    // The same rows give or take the row being inserted: repainting them is cheaper than a
    // reset.
    repaintRows(0, m_count - 1);
}

void MembershipModel::followRowChange(int position, int added)
{
    // The rows of the table shown before the change; anything else than the change leading
    // from them to the table's rows now is followed as a change of the whole table.
    const int shown = m_count - (m_newRowShown ? 1 : 0);
    // An insert may land at `shown`, after the old rows. A save or removal must hit an existing
    // row, 0 to shown - 1.
    const int lastPosition = added > 0 ? shown : shown - 1;
    // Insert state now, a count other than shown + added, or a position out of range all fall back
    // to following the whole table.
    if (newRowNow() || shown + added != m_table.recordCount() || position < 0 ||
        position > lastPosition)
        return followWholeTable();
    // The new row, shown last, was saved at position `shown`: the count is already right, and only
    // its data now comes from the stored record.
    if (m_newRowShown && added > 0 && position == shown) {
        // The row being inserted was saved where it was shown.
        m_newRowShown = false;
        repaintRows(position, position);
    } else {
        // The lag is set before removeNewRow and the begin calls, so views reading rows meanwhile
        // get the shifted table rows. For a removal it starts one past the position, because the
        // removed row itself is gone.
        m_lag = {added < 0 ? position + 1 : position, added};
        if (m_newRowShown)
            removeNewRow();
        if (added > 0) {
            beginInsertRows({}, position, position);
            ++m_count;
            // The lag is cleared before endInsertRows, because from then on model rows match table
            // rows one to one.
            m_lag = {};
            endInsertRows();
        } else if (added < 0) {
            beginRemoveRows({}, position, position);
            --m_count;
            m_lag = {};
            endRemoveRows();
        } else {
            m_lag = {};
            repaintRows(position, position);
        }
    }
}

void MembershipModel::removeNewRow()
{
    // The row being inserted is always the model's last row.
    beginRemoveRows({}, m_count - 1, m_count - 1);
    --m_count;
    m_newRowShown = false;
    endRemoveRows();
}

void MembershipModel::repaintRows(int first, int last)
{
    // An empty range, such as 0 to -1 for an empty table, emits nothing.
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}
