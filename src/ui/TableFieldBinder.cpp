/*
 * Keeps line edits, combo boxes and plain-text edits in step with fields of a table's current row,
 * and observes the table from construction to destruction. A user edit goes through store, which
 * puts the table into edit and sets the field. Table changes come back through tableChanged to
 * refresh, which rewrites the controls' texts. m_refreshing stops refresh's own text changes from
 * being stored, and m_typingIn keeps refresh away from the control being typed in.
 */
#include "TableFieldBinder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TableFieldBinder::TableFieldBinder(Table& table, QObject* parent) : QObject(parent), m_table(table)
{
    m_table.addObserver(this);
}

TableFieldBinder::~TableFieldBinder()
{
    m_table.removeObserver(this);
}

void TableFieldBinder::bind(QLineEdit* edit, const QString& field)
{
    const int size = m_table.field(field).size;
    // A size of zero or less leaves the length unlimited.
    if (size > 0)
        edit->setMaxLength(size);
    m_bindings.push_back({edit, field});
    // textEdited fires only for user edits, so refresh's setText does not come back here.
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit, field](const QString& text) { store(edit, field, text); });
}

void TableFieldBinder::bind(QComboBox* combo, const QString& field)
{
    m_bindings.push_back({combo, field});
    // An editable combo stores each keystroke; a fixed one stores only a pick the user makes.
    if (combo->isEditable())
        connect(combo, &QComboBox::editTextChanged, this,
                [this, combo, field](const QString& text) { store(combo, field, text); });
    else
        connect(combo, &QComboBox::activated, this,
                [this, combo, field] { store(combo, field, combo->currentText()); });
}

void TableFieldBinder::bind(QPlainTextEdit* memo, const QString& field)
{
    m_bindings.push_back({memo, field});
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, memo, field] { store(memo, field, memo->toPlainText()); });
}

QString TableFieldBinder::fieldText(const QString& field) const
{
    if (!m_table.isActive() || (rowShown && !rowShown()))
        return {};
    return m_table.asString(field);
}

void TableFieldBinder::store(QWidget* source, const QString& field, const QString& text)
{
    // Text changes made by refresh itself, or any change while the table is inactive, are not
    // stored.
    if (m_refreshing || !m_table.isActive())
        return;
    // refresh puts the empty texts back, undoing what was typed, before editRefused is emitted.
    if (rowShown && !rowShown()) {
        refresh();
        emit editRefused();
        return;
    }
    // Unchanged text does not put the table into edit.
    if (m_table.asString(field) == text)
        return;
    // m_typingIn is set around the edit and store, so any refresh they set off leaves the source
    // control's text and cursor alone.
    m_typingIn = source;
    if (!m_table.isEditing())
        m_table.edit();
    m_table.setString(field, text);
    m_typingIn = nullptr;
    emit fieldEdited(field);
}

void TableFieldBinder::tableChanged()
{
    refresh();
}

void TableFieldBinder::refresh()
{
    m_refreshing = true;
    for (const Binding& binding : m_bindings) {
        if (binding.widget == m_typingIn)
            continue;
        const QString text = fieldText(binding.field);
        // Only changed texts are set, so the cursor of the edit being typed in stays put.
        if (auto* edit = qobject_cast<QLineEdit*>(binding.widget)) {
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(binding.widget)) {
            if (combo->currentText() != text) {
                const int index = combo->findText(text);
                if (index >= 0)
                    combo->setCurrentIndex(index);
                else if (combo->isEditable())
                    combo->setEditText(text);
                else
                    combo->setCurrentIndex(-1);
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(binding.widget)) {
            if (memo->toPlainText() != text)
                memo->setPlainText(text);
        }
    }
    m_refreshing = false;
}
