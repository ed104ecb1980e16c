#pragma once

#include "Table.h"

#include <QObject>
#include <QString>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Binds edits to fields of a table's current row, as data-aware controls: they show the row,
// and typing into one puts the table into edit and stores the text.
class TableFieldBinder : public QObject, private TableObserver {
    Q_OBJECT
public:
    TableFieldBinder(Table& table, QObject* parent = nullptr);
    ~TableFieldBinder() override;

    void bind(QLineEdit* edit, const QString& field);
    void bind(QComboBox* combo, const QString& field);
    void bind(QPlainTextEdit* memo, const QString& field);
    // Shows the current row in every bound control.
    void refresh();

signals:
    // A bound control was changed by the user and its field stored.
    void fieldEdited(const QString& field);

private:
    struct Binding {
        QWidget* widget;
        QString field;
    };
    void tableChanged() override;
    void store(const QString& field, const QString& text);
    QString fieldText(const QString& field) const;

    Table& m_table;
    std::vector<Binding> m_bindings;
    bool m_refreshing = false;
};
