/*
 * Rewrites the texts a window already shows by passing each through TranslateText. TranslateWindow
 * does the window caption itself, then visit walks the object tree depth first, calling
 * translateControl on each child before that child's own children. translateControl picks one
 * branch by the first type that matches in its chain, then handles any widget's tooltip apart from
 * that choice. One set of menu actions lives for the whole walk, so an action reached from several
 * menus or the menu bar is translated once. Last, every control and layout is told to measure
 * again.
 */
#include "WindowTranslation.h"

#include "TranslateText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// A null owner gives an empty object name, which is what TranslateText receives as its third
// argument.
QString translated(const QString& text, const QObject* owner)
{
    return TranslateText(text, false, owner ? owner->objectName() : QString());
}

// A control without a "tag" property reads as 0 here, so untagged lists and combo boxes are
// skipped.
bool taggedOne(const QObject* object)
{
    return object->property("tag").toInt() == 1;
}

// Each line of a text document, from the last to the first.
void translateLines(QTextDocument* document, const QObject* owner)
{
    // Replacing a block's text moves only the blocks after it, so walking backwards reaches each
    // remaining block unchanged, and any blocks a newline in the new text creates lie behind and
    // are not visited again.
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = translated(block.text(), owner);
        // Unchanged lines are skipped, so the document is edited only where a translation differs.
        if (text == block.text())
            continue;
        QTextCursor cursor(block);
        // The selection runs from the block's start to its end, not across the block separator, so
        // insertText replaces the line and keeps the number of lines.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }
}

void translateMenu(const QList<QAction*>& actions, QSet<QAction*>& done)
{
    for (QAction* action : actions) {
        // `done` is shared across the whole window walk: an action already handled is not passed
        // through TranslateText a second time.
        if (action->isSeparator() || done.contains(action))
            continue;
        done.insert(action);
        action->setText(TranslateText(action->text(), false));
    }
}

void translateComboBox(QComboBox* box)
{
    // The selection is remembered before the items are rewritten and put back afterwards.
    const int index = box->currentIndex();
    if (box->isEditable())
        box->setEditText(translated(box->currentText(), nullptr));
    for (int i = 0; i < box->count(); ++i)
        box->setItemText(i, TranslateText(box->itemText(i), false));
    box->setCurrentIndex(index);
}

void translateControl(QObject* object, QSet<QAction*>& menuActions)
{
    // A menu is itself a window, so it is kept out of this branch and reaches the menu branch
    // below instead.
    if (auto* window = qobject_cast<QWidget*>(object);
        window && window->isWindow() && !qobject_cast<QMenu*>(window)) {
        window->setWindowTitle(translated(window->windowTitle(), window));
    } else if (auto* button = qobject_cast<QPushButton*>(object)) {
        button->setText(translated(button->text(), button));
    } else if (auto* checkBox = qobject_cast<QCheckBox*>(object)) {
        checkBox->setText(translated(checkBox->text(), checkBox));
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(translated(group->title(), group));
        // Only group boxes whose name starts with "RadioGroup" have their radio buttons
        // translated, and the group's name, not the button's, goes to TranslateText.
        if (group->objectName().startsWith(QLatin1String("RadioGroup"))) {
            for (QRadioButton* item : group->findChildren<QRadioButton*>())
                item->setText(translated(item->text(), group));
        }
    } else if (auto* richText = qobject_cast<QTextEdit*>(object);
               richText && richText->metaObject() == &QTextEdit::staticMetaObject) {
        translateLines(richText->document(), richText);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) {
        translateLines(memo->document(), memo);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        translateMenu(menu->actions(), menuActions);
    } else if (auto* bar = qobject_cast<QMenuBar*>(object)) {
        translateMenu(bar->actions(), menuActions);
    } else if (auto* list = qobject_cast<QListWidget*>(object); list && taggedOne(list)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(TranslateText(list->item(i)->text(), false));
    } else if (auto* combo = qobject_cast<QComboBox*>(object); combo && taggedOne(combo)) {
        translateComboBox(combo);
    } else if (auto* grid = qobject_cast<QTableWidget*>(object)) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            // A column with no header item is skipped.
            if (QTableWidgetItem* title = grid->horizontalHeaderItem(column))
                title->setText(translated(title->text(), grid));
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        QTreeWidgetItem* titles = tree->headerItem();
        for (int column = 0; column < tree->columnCount(); ++column)
            titles->setText(column, translated(titles->text(column), tree));
    } else if (auto* pages = qobject_cast<QTabWidget*>(object)) {
        // Each tab is translated with its page widget as owner, not with the tab widget.
        for (int i = 0; i < pages->count(); ++i)
            pages->setTabText(i, translated(pages->tabText(i), pages->widget(i)));
    } else if (auto* label = qobject_cast<QLabel*>(object); label && !label->text().isEmpty()) {
        label->setText(translated(label->text(), label));
    }
    // Every hint, so that none keeps the former language (the navigator's among them).
    if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->toolTip().isEmpty())
        widget->setToolTip(TranslateText(widget->toolTip(), false));
}

// children() gives creation order, so controls are translated parent first, then in that order, to
// any depth.
void visit(QObject* owner, QSet<QAction*>& menuActions)
{
    for (QObject* child : owner->children()) {
        translateControl(child, menuActions);
        visit(child, menuActions);
    }
}

} // namespace

void TranslateWindow(QWidget* window)
{
    // visit only handles children, so the window's own caption is done here.
    window->setWindowTitle(translated(window->windowTitle(), window));
    // A fresh set for each call, so a second translation of the same window reaches every action
    // again.
    QSet<QAction*> menuActions;
    visit(window, menuActions);
    // Pages not on show kept their former sizes: a hidden page does not tell its layout that
    // its captions changed. Every control and layout measures again, so the window is laid
    // out for the new captions whichever page is open.
    for (QWidget* control : window->findChildren<QWidget*>())
        control->updateGeometry();
    // Layouts are invalidated after every control has updated its geometry, so they recompute with
    // the new size hints.
    for (QLayout* layout : window->findChildren<QLayout*>())
        layout->invalidate();
}
