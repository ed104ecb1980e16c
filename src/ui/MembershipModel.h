#pragma once

#include "Table.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>

// One column of a view over the membership rows: the field, its title and width in pixels.
struct ViewColumn {
    QString field;
    QString title; // the English caption over it; the field's name when empty
    int width = 124;
};

// The visible membership rows as a model, read in place through the table: no copy of the
// rows, so 100,000 contacts cost nothing until a view paints them. A row being inserted is
// shown after the others until it is saved. The table's change notifications keep it current:
// a saved, inserted or removed row is told as that row alone, a change of the whole table
// repaints every row, resetting the model when the number of rows changed otherwise than by
// the row being inserted appearing or going.
class MembershipModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT
public:
    // The contact key of a row, whatever the column.
    static constexpr int ContactKeyRole = Qt::UserRole + 1;
    // The value as an exported file holds it: as shown, but dates with four-digit years, so
    // that the file reads back as the same dates.
    static constexpr int FileTextRole = Qt::UserRole + 2;

    MembershipModel(Table& memberships, QList<ViewColumn> columns, QObject* parent = nullptr);
    ~MembershipModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Titles and dates shown again, in the interface language and its locale.
    void languageSwitched();
    const QList<ViewColumn>& viewColumns() const { return m_columns; }
    int column(const QString& field) const { return m_fieldColumns.indexOf(field); }
    // The row the table stands on, or -1.
    int currentRow() const;
    // Moves the table to a row of this model.
    void moveTo(int row);
    // While the model follows a change of the table's rows, a view whose current row is removed
    // picks another one by itself: that is no move of the table.
    bool followingTable() const { return m_followingTable; }

signals:
    // The table's current row is another one, or the rows changed.
    void currentRowChanged(int row);

private:
    // Between the begin and the end of a row change the table already holds its rows after the
    // change while the model still answers for the rows before it: its rows from `from` on
    // are read `by` rows further on in the table.
    struct Lag {
        int from = 0;
        int by = 0;
    };

    void tableChanged() override;
    void rowSaved(int position) override;
    void rowInserted(int position) override;
    void rowRemoved(int position) override;
    // Follows a change of the table, then tells the table's current row.
    void follow(const std::function<void()>& change);
    void followWholeTable();
    // Follows a change of the table's visible rows by `added` rows (-1, 0 or 1) at a position.
    void followRowChange(int position, int added);
    void removeNewRow();
    void repaintRows(int first, int last);
    int countNow() const;
    bool newRowNow() const;
    QVariant fieldValue(int row, int fieldIndex) const;
    static bool isDate(const FieldDef& field);
    static QString shownText(const FieldDef& field, const QVariant& value);

    Table& m_table;
    QList<ViewColumn> m_columns;
    QStringList m_fieldColumns;
    QList<int> m_fieldIndexes;
    int m_contactKeyField;
    int m_count = 0;
    bool m_newRowShown = false; // the last row is the row being inserted
    bool m_followingTable = false;
    Lag m_lag;
};
