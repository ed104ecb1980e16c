/*
 * Presents an import source's rows as a flat table model. setSource swaps the source inside a
 * model reset so attached views query everything again, and the other methods read straight from
 * the source, answering with nothing while no source is set.
 */
#include "SourceRowsModel.h"

void SourceRowsModel::setSource(const ImportSource* source)
{
    beginResetModel();
    m_source = source;
    endResetModel();
}

int SourceRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : int(m_source->rows.size());
}

int SourceRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : int(m_source->columns.size());
}

QVariant SourceRowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !m_source || !index.isValid())
        return {};
    return m_source->rows[size_t(index.row())].value(index.column());
}

QVariant SourceRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_source)
        return {};
    // Vertical headers number rows from one, so row 0 shows 1; horizontal headers take the
    // source's column titles.
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_source->columns.value(section);
}
