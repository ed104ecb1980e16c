/*
 * Presents a Table as a flat Qt table model: its rows are the table's records, its columns are the
 * configured fields, and the two are kept in step both ways. Grid row r maps to record number r+1.
 * Reads use valueAt for any row, except the current row while it is being edited. Writes move the
 * table to the row, then edit, set and post in one step. As the table's observer, tableChanged
 * resets the model only when the row count differs from m_shownRows; otherwise it repaints the
 * cells, and in both cases it reports the current row.
 */
#include "TableGridModel.h"

#include "DayNumber.h"
#include "TranslateText.h"
#include "UiLog.h"

TableGridModel::TableGridModel(Table& table, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns))
{
    // Field indexes are resolved once, in column order, so data() looks them up by column without
    // searching by name.
    for (const Column& column : m_columns)
        m_fieldIndexes << table.fieldIndex(column.field);
    m_table.addObserver(this);
    // Records the starting row count, so tableChanged can tell a change of size from a move.
    m_shownRows = rowCount();
}

TableGridModel::~TableGridModel()
{
    m_table.removeObserver(this);
}

int TableGridModel::currentRow() const
{
    // Record numbers count from 1: record 3 is grid row 2. An inactive or empty table gives -1.
    return m_table.isActive() && !m_table.isEmpty() ? m_table.recNo() - 1 : -1;
}

void TableGridModel::moveTo(int row)
{
    // Out-of-range rows and the row already current are skipped, so the table is not moved for
    // them.
    if (row < 0 || row >= rowCount() || row == currentRow())
        return;
    try {
        m_table.setRecNo(row + 1);
    } catch (const TableError& error) {
        qCWarning(lcUi) << "The grid could not move to row" << row << ":" << error.message();
    }
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_table.isActive() ? 0 : m_table.recordCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int field = m_fieldIndexes[index.column()];
    // The row being edited shows its pending values.
    const QVariant value = index.row() == currentRow() && m_table.isEditing()
                               ? m_table.value(field)
                               : m_table.valueAt(index.row(), field);
    // Date fields hold day numbers as doubles and are shown as dates; a null value stays null.
    if (m_table.fields()[field].type == FieldType::Date)
        return value.isNull() ? QVariant() : QVariant(DayNumber::toDate(value.toDouble()));
    return value;
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_columns[index.column()].editable)
        return false;
    try {
        // The edit applies to the current record, so the table must stand on the edited row first.
        moveTo(index.row());
        if (!m_table.isEditing())
            m_table.edit();
        m_table.setValue(m_columns[index.column()].field, value);
        m_table.post();
        return true;
    } catch (const TableError& error) {
        qCWarning(lcUi) << "A value typed in a grid could not be saved:" << error.message();
        // Cancelling drops the half-made edit, so the table is not left in edit state after a
        // failed post.
        m_table.cancel();
        return false;
    }
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns[index.column()].editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return TranslateText(m_columns[section].title);
}

void TableGridModel::tableChanged()
{
    // Only a change in the number of rows starts the grid afresh; otherwise an editor open
    // in a cell stays while the table moves.
    const int rows = rowCount();
    if (rows != m_shownRows) {
        beginResetModel();
        m_shownRows = rows;
        endResetModel();
    } else if (rows > 0) {
        // With the same number of rows, every cell from (0,0) to the last row and column is
        // reported changed.
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
    emit currentRowChanged(currentRow());
}
