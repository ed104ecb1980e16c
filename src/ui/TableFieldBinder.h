#pragma once

#include "Table.h"

#include <QObject>
#include <QString>
#include <functional>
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
    // Whether the table's current row is one to show and edit; while it is not, the controls
    // stay empty and refuse what is typed.
    std::function<bool()> rowShown;

signals:
    // A bound control was changed by the user and its field stored.
    void fieldEdited(const QString& field);
    // Something was typed while no row is shown; the control went back to empty.
    void editRefused();

private:
    struct Binding {
        QWidget* widget;
        QString field;
    };
    void tableChanged() override;
    void store(QWidget* source, const QString& field, const QString& text);
    QString fieldText(const QString& field) const;

    Table& m_table;
    std::vector<Binding> m_bindings;
    bool m_refreshing = false;
    // The control being typed in keeps its own text and cursor while its field is stored.
    QWidget* m_typingIn = nullptr;
};
