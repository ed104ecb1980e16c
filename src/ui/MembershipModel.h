#pragma once

#include "Table.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One column of a view over the membership rows: the field, its title and width in pixels.
struct ViewColumn {
    QString field;
    QString title; // the field's name when empty
    int width = 124;
};

// The visible membership rows as a model, read in place through the table: no copy of the
// rows, so 100,000 contacts cost nothing until a view paints them. A row being inserted is
// shown after the others until it is saved. The table's change notifications keep it current.
class MembershipModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT
public:
    // The contact key of a row, whatever the column.
    static constexpr int ContactKeyRole = Qt::UserRole + 1;

    MembershipModel(Table& memberships, QList<ViewColumn> columns, QObject* parent = nullptr);
    ~MembershipModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QList<ViewColumn>& viewColumns() const { return m_columns; }
    int column(const QString& field) const { return m_fieldColumns.indexOf(field); }
    // The row the table stands on, or -1.
    int currentRow() const;
    // Moves the table to a row of this model.
    void moveTo(int row);

signals:
    // The table's current row is another one, or the rows changed.
    void currentRowChanged(int row);

private:
    void tableChanged() override;
    int countNow() const;
    QVariant fieldValue(int row, int fieldIndex) const;
    static QString shownText(const FieldDef& field, const QVariant& value);

    Table& m_table;
    QList<ViewColumn> m_columns;
    QStringList m_fieldColumns;
    QList<int> m_fieldIndexes;
    int m_contactKeyField;
    int m_count = 0;
};
