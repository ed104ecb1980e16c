#include "MembershipModel.h"

#include "DayNumber.h"
#include "TranslateText.h"

#include <QLocale>

MembershipModel::MembershipModel(Table& memberships, QList<ViewColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(memberships), m_columns(std::move(columns)),
      m_contactKeyField(memberships.fieldIndex(QStringLiteral("OrderPhotos")))
{
    for (const ViewColumn& column : m_columns) {
        m_fieldColumns << column.field;
        m_fieldIndexes << m_table.fieldIndex(column.field);
    }
    m_count = countNow();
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
    return m_table.recordCount() + (m_table.state() == TableState::Insert ? 1 : 0);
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
    return m_table.recNo() - 1;
}

void MembershipModel::moveTo(int row)
{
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

QString MembershipModel::shownText(const FieldDef& field, const QVariant& value)
{
    if (value.isNull())
        return {};
    if (field.type == FieldType::Date || field.type == FieldType::DateTime) {
        const double day = value.toDouble();
        return day == 0 ? QString()
                        : QLocale().toString(DayNumber::toDate(day), QLocale::ShortFormat);
    }
    return value.toString();
}

QVariant MembershipModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_table.isActive())
        return {};
    try {
        if (role == ContactKeyRole)
            return fieldValue(index.row(), m_contactKeyField);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const int fieldIndex = m_fieldIndexes[index.column()];
        return shownText(m_table.fields()[fieldIndex], fieldValue(index.row(), fieldIndex));
    } catch (const TableError&) {
        return {};
    }
}

QVariant MembershipModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ViewColumn& column = m_columns[section];
    return column.title.isEmpty() ? column.field : TranslateText(column.title);
}

void MembershipModel::tableChanged()
{
    const int count = countNow();
    if (count != m_count) {
        beginResetModel();
        m_count = count;
        endResetModel();
    } else if (m_count > 0) {
        // Same number of rows: repaint what is shown, cheaper than a reset.
        emit dataChanged(index(0, 0), index(m_count - 1, columnCount() - 1));
    }
    emit currentRowChanged(currentRow());
}
