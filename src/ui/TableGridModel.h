#pragma once

#include "Table.h"

#include <QAbstractTableModel>
#include <QList>

// A grid's columns over a table's visible rows, as a data-aware grid shows them: the current
// row follows the grid's selection and the grid follows the table. Editable columns are saved
// as soon as the grid's editor lets go of them.
class TableGridModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title; // untranslated
        int width = 100;
        bool editable = false;
    };

    TableGridModel(Table& table, QList<Column> columns, QObject* parent = nullptr);
    ~TableGridModel() override;

    const QList<Column>& columns() const { return m_columns; }
    Table& table() { return m_table; }
    // The table's current row, as a grid row; -1 when there is none.
    int currentRow() const;
    // Moves the table to the grid row.
    void moveTo(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The table moved to another row, or its rows changed.
    void currentRowChanged(int row);

private:
    void tableChanged() override;

    Table& m_table;
    QList<Column> m_columns;
    QList<int> m_fieldIndexes;
    int m_shownRows = 0;
};
