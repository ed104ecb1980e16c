/*
 * Builds the Groups page and ties its combo of group names and its group-view check box to the
 * shared contact tables, lifecycle and search. The combo's text is the current group. The check
 * box switches the page between joining contacts to that group and removing membership rows in
 * group view, and the group box title and the three range buttons follow that switch. Joining goes
 * through the free function JoinToGroup and removal through RemoveCurrentRow; after each batch the
 * search lists are refilled and the filter reapplied. Signals ask the main window to show the
 * page, restore its layout, refresh the status line or move focus.
 */
#include "GroupsPage.h"

#include "ContactGroups.h"
#include "ContactLifecycle.h"
#include "ContactTables.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "SearchIndex.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

// The combo is editable with NoInsert, so typed names stay in the edit line and are never added as
// items by the combo itself.
GroupsPage::GroupsPage(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
                       QWidget* parent)
    : QWidget(parent), m_tables(tables), m_lifecycle(lifecycle), m_search(search)
{
    setObjectName(QStringLiteral("TabSheetAlbums"));
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);

    m_albums = new QComboBox(this);
    m_albums->setObjectName(QStringLiteral("ComboBoxAlbums"));
    m_albums->setEditable(true);
    m_albums->setInsertPolicy(QComboBox::NoInsert);
    m_albums->setMinimumWidth(220);
    // Both the combo and its line edit are filtered, because key presses made while typing go to
    // the line edit.
    m_albums->installEventFilter(this);
    m_albums->lineEdit()->installEventFilter(this);
    connect(m_albums, &QComboBox::editTextChanged, this, &GroupsPage::ComboBoxAlbumsChange);
    // activated fires when an item is picked from the list, so the buttons are re-checked even
    // when the text did not change.
    connect(m_albums, &QComboBox::activated, this, &GroupsPage::enableGroupButtons);

    m_showAlbum = new QCheckBox(TranslateText(QStringLiteral("Show selected group")), this);
    m_showAlbum->setObjectName(QStringLiteral("CheckBoxShowAlbum"));
    connect(m_showAlbum, &QCheckBox::clicked, this, &GroupsPage::followGroupViewCheck);

    auto* newAlbum = TranslatedButton("BitBtnNewAlbum", "New Group", this);
    newAlbum->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    connect(newAlbum, &QPushButton::clicked, this, &GroupsPage::BitBtnNewAlbumClick);
    m_deleteAlbum = TranslatedButton("ButtonDeleteAlbum", "Delete Group", this);
    // Delete starts disabled, like the three add and remove buttons below, until
    // enableGroupButtons finds a name.
    m_deleteAlbum->setEnabled(false);
    connect(m_deleteAlbum, &QPushButton::clicked, this, &GroupsPage::ButtonDeleteAlbumClick);

    m_addRemove = new QGroupBox(TranslateText(QStringLiteral("Add")), this);
    m_addRemove->setObjectName(QStringLiteral("GroupBoxAddRemove"));
    auto* buttons = new QHBoxLayout(m_addRemove);
    m_selected = TranslatedButton("BitBtnAddSelectedToAlbum", "Selected", m_addRemove);
    m_untilCursor = TranslatedButton("BitBtnAddUntilCursor", "Until cursor", m_addRemove);
    m_fromCursor = TranslatedButton("BitBtnJuntarTodas", "From cursor", m_addRemove);
    for (QPushButton* button : {m_selected, m_untilCursor, m_fromCursor}) {
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    connect(m_selected, &QPushButton::clicked, this, &GroupsPage::joinOrRemoveCurrent);
    connect(m_untilCursor, &QPushButton::clicked, this, [this] { joinOrRemoveRange(false); });
    connect(m_fromCursor, &QPushButton::clicked, this, [this] { joinOrRemoveRange(true); });

    auto* tour = new QPushButton(this);
    tour->setObjectName(QStringLiteral("BitBtn5"));
    tour->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));

    grid->addWidget(m_albums, 0, 0, 1, 2);
    grid->addWidget(m_showAlbum, 0, 2);
    grid->addWidget(tour, 0, 3);
    grid->addWidget(newAlbum, 1, 0);
    grid->addWidget(m_deleteAlbum, 1, 1);
    grid->addWidget(m_addRemove, 2, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
}

bool GroupsPage::groupView() const
{
    return m_showAlbum->isChecked();
}

QString GroupsPage::groupText() const
{
    return m_albums->currentText();
}

// Trims the typed name and writes the trimmed text back when it differed, so "  Family " becomes
// "Family" in the combo. That write fires editTextChanged, which runs ComboBoxAlbumsChange.
QString GroupsPage::trimmedGroupName()
{
    const QString name = m_albums->currentText().trimmed();
    if (name != m_albums->currentText())
        m_albums->setEditText(name);
    return name;
}

void GroupsPage::refillGroupNames(const SearchLists& lists)
{
    // Signals are blocked while refilling, so clearing and re-adding items does not run
    // ComboBoxAlbumsChange. The typed text is put back afterwards, even if it is no longer a
    // listed name.
    const QSignalBlocker blocker(m_albums);
    const QString text = m_albums->currentText();
    m_albums->clear();
    for (const QString& name : lists.GroupNames.items())
        m_albums->addItem(name);
    m_albums->setEditText(text);
}

// With no name, the user is told, the page is brought forward with focus on the combo, and false
// is returned. Otherwise the result of the free JoinToGroup for the trimmed name is returned.
bool GroupsPage::JoinToGroup()
{
    const QString name = trimmedGroupName();
    if (name.isEmpty()) {
        if (m_prompter)
            m_prompter->confirmation(TranslateText(QStringLiteral("No group defined")));
        emit layoutRestoreWanted();
        emit pageShowWanted();
        m_albums->setFocus();
        return false;
    }
    return ::JoinToGroup(m_tables, m_lifecycle, GroupValue(name));
}

// Setting the check box from code does not emit clicked, so followGroupViewCheck is called here by
// hand.
void GroupsPage::setShowAlbum(bool checked)
{
    m_showAlbum->setChecked(checked);
    followGroupViewCheck();
}

void GroupsPage::leaveGroupView()
{
    if (m_showAlbum->isChecked())
        setShowAlbum(false);
}

// Removal runs in group view on the memberships table, where RemoveCurrentRow deletes the current
// row. position maps that row's Order value to its place in the search results.
void GroupsPage::RemoveFromGroup(bool all, bool fromCursor)
{
    if (trimmedGroupName().isEmpty()) {
        if (m_prompter)
            m_prompter->confirmation(TranslateText(QStringLiteral("No Album selected")));
        return;
    }
    setShowAlbum(true);
    emit searchViewLeaveWanted();
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    const auto position = [&] {
        return m_search.resultPosition(qint32(memberships.asInteger(QStringLiteral("Order"))));
    };
    // All: current rows are removed until the results are empty or a removal fails.
    if (all) {
        while (m_search.ResultCount() > 0 && m_lifecycle.RemoveCurrentRow()) {
        }
    } else if (fromCursor) {
        const int start = position();
        while (m_lifecycle.RemoveCurrentRow() && m_search.ResultCount() > 0 &&
               position() >= start) {
        }
    } else {
        // Until cursor: the current row's Order is remembered, then the first row is made current
        // and removed, over and over. This stops once the removed row had that Order or a removal
        // fails.
        const qint64 current = memberships.asInteger(QStringLiteral("Order"));
        qint64 removed = -1;
        do {
            memberships.first();
            removed = memberships.asInteger(QStringLiteral("Order"));
        } while (m_lifecycle.RemoveCurrentRow() && removed != current);
    }
}

// In group view this removes the current membership row, otherwise it joins the current contact;
// in both cases the search lists are refilled afterwards.
void GroupsPage::joinOrRemoveCurrent()
{
    if (groupView())
        m_lifecycle.RemoveCurrentRow();
    else
        JoinToGroup();
    m_lifecycle.FillSearchLists();
}

// In group view a range is removed and the filter reapplied, so the removed rows leave the shown
// results.
void GroupsPage::joinOrRemoveRange(bool fromCursor)
{
    if (groupView()) {
        RemoveFromGroup(false, fromCursor);
        m_lifecycle.FillSearchLists();
        m_lifecycle.ReapplyFilter();
        return;
    }
    // JoinShownRows is given the join step and a question it may ask with a count. Without a
    // prompter, that question counts as yes. A TableError stops the batch and is reported, and the
    // cursor is restored afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        JoinShownRows(
            m_tables, fromCursor, [this] { return JoinToGroup(); },
            [this](int joined) {
                // The count sits between two translated pieces, so the question reads in the
                // user's language.
                return !m_prompter ||
                       m_prompter->question(TranslateText(QStringLiteral("Already ")) +
                                            QString::number(joined) +
                                            TranslateText(QStringLiteral(" contacts. Continue?")));
            });
    } catch (const TableError& error) {
        const QString text =
            TranslateText(QStringLiteral("Not all contacts could be joined to the group:"));
        if (m_prompter)
            m_prompter->error(text + QLatin1Char('\n') + error.message());
        else
            qCWarning(lcUi) << text << error.message();
    }
    QApplication::restoreOverrideCursor();
    m_lifecycle.FillSearchLists();
    m_lifecycle.ReapplyFilter();
}

void GroupsPage::BitBtnNewAlbumClick()
{
    ProgramState::LastAction = QStringLiteral("Clicked New Album Button"); // the groups tour waits for it
    // Leaving group view and emptying the combo makes the next typed text the new group's name.
    setShowAlbum(false);
    m_albums->setEditText(QString());
    if (m_prompter)
        m_prompter->confirmation(
            TranslateText(QStringLiteral("Enter the name for the new album.  Then, join photos")));
    emit layoutRestoreWanted();
    emit pageShowWanted();
    m_albums->setFocus();
}

// RemoveFromGroup switches to group view and removes every membership row. The page then leaves
// group view, takes the exact name out of the list and clears the edit line.
void GroupsPage::ButtonDeleteAlbumClick()
{
    RemoveFromGroup(true, false);
    setShowAlbum(false);
    const int index = m_albums->findText(m_albums->currentText());
    if (index >= 0)
        m_albums->removeItem(index);
    m_albums->setEditText(QString());
}

// Acts only on a real change, tracked in m_showAlbumRemembered, so setting the same state again
// does not reapply the filter. Entering group view with an empty name picks the first listed
// group.
void GroupsPage::followGroupViewCheck()
{
    const bool checked = m_showAlbum->isChecked();
    if (checked == m_showAlbumRemembered)
        return;
    m_showAlbumRemembered = checked;
    m_addRemove->setTitle(
        TranslateText(checked ? QStringLiteral("Remove") : QStringLiteral("Add")));
    if (m_albums->currentText().isEmpty() && m_albums->count() > 0)
        m_albums->setCurrentIndex(0);
    enableGroupButtons();
    m_lifecycle.ReapplyFilter();
}

// In group view a new name refilters at once. Outside it, a typed name that matches a listed one
// switches to group view, and an unlisted name only refreshes the status line.
void GroupsPage::ComboBoxAlbumsChange()
{
    if (groupView())
        m_lifecycle.ReapplyFilter();
    else if (m_albums->findText(m_albums->currentText()) >= 0)
        setShowAlbum(true);
    else
        emit statusRefreshWanted(); // the group the buttons join to
    enableGroupButtons();
}

// A name made only of spaces counts as no name.
bool GroupsPage::groupNamed() const
{
    return !m_albums->currentText().trimmed().isEmpty();
}

bool GroupsPage::acceptsContactDrop() const
{
    return groupNamed();
}

void GroupsPage::contactDropped()
{
    joinOrRemoveCurrent();
}

void GroupsPage::enableGroupButtons()
{
    const bool named = groupNamed();
    m_deleteAlbum->setEnabled(named);
    for (QPushButton* button : {m_selected, m_untilCursor, m_fromCursor})
        button->setEnabled(named);
}

bool GroupsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter goes on to "Selected" while it joins. In group view it removes, and the
            // typed name may just have turned it so: a Space there would remove a contact,
            // so Enter goes on to the views instead.
            if (!groupView())
                m_selected->setFocus();
            else
                emit viewsFocusWanted();
            // The key is consumed in both cases, so the combo's own Enter handling never runs.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
