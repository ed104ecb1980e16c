#pragma once

#include "ImportSource.h"

#include <QAbstractTableModel>

// The source's rows for the import window's grid, read straight from the source.
class SourceRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSource(const ImportSource* source);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ImportSource* m_source = nullptr;
};
