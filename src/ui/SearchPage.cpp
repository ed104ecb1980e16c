/*
 * Builds the search page and turns its controls into the criteria the contact view is filtered by.
 * Criterion edits, selection lists, radio groups and calendar clicks lead to CriteriaChanged,
 * which asks to leave the group view and either reapplies the filter at once or, while "Apply all
 * the search criteria" is off, ticks that box, whose handler reapplies. criteria() reads every
 * control into one SearchCriteria; m_edits holds the name edit first and then the field edits in
 * FieldEdits order. Folder, treatment, gender and link choices are cached in members when they
 * change, and clearAllCriteria resets them all before a single reapply.
 */
#include "SearchPage.h"
#include "FolderBrowser.h"

#include "ContactLifecycle.h"
#include "ContactTables.h"
#include "DayNumber.h"
#include "OptionalDateEdit.h"
#include "PeopleLinks.h"
#include "RefreshSuspended.h"
#include "SearchIndex.h"
#include "SharedWidth.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Ids of the date-search radio buttons, in the order radioGroup gives them: DateNone is 0,
// BetweenDates 4. criteria() casts the checked id straight to SearchCriteria::DateMode.
enum DateModeIndex { DateNone, ThisDate, UntilThisDate, FromThisDate, BetweenDates };

// The eleven field criteria of the "Fields" tab, in their order.
const struct {
    const char* objectName;
    const char* caption;
    // The SearchCriteria member that criteria() fills from this row's edit.
    QString SearchCriteria::*criterion;
} FieldEdits[] = {
    {"EditSearchCode", "Codes", &SearchCriteria::code},
    {"EditSearchCompany", "Company", &SearchCriteria::company},
    {"EditSearchPhone", "Phone", &SearchCriteria::phone},
    {"EditSearchEmailAddress", "E-mail address", &SearchCriteria::email},
    {"EditSearchStreet", "Street", &SearchCriteria::street},
    {"EditSearchCity", "City", &SearchCriteria::city},
    {"EditSearchState", "State/Province", &SearchCriteria::state},
    {"EditSearchRegion", "Region/Country", &SearchCriteria::region},
    {"EditSearchZipCode", "ZipCode", &SearchCriteria::zipCode},
    {"EditSearchFax", "Fax", &SearchCriteria::fax},
    {"EditSearchPager", "Pager", &SearchCriteria::pager},
};

QString translated(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

// The selected items' texts in list order, one after the other.
QString concatenatedSelection(const QListWidget* list)
{
    // Texts are joined with no separator: "A" and "B" selected give "AB". With nothing selected
    // the result is an empty string.
    QString selection;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            selection += list->item(row)->text();
    return selection;
}

void deselectAll(QListWidget* list)
{
    // Blocks the list's signals so clearing it fires no itemSelectionChanged and no
    // CriteriaChanged; callers clear the cached selection or reapply the filter themselves.
    const QSignalBlocker blocker(list);
    list->clearSelection();
}

} // namespace

SearchPage::SearchPage(ContactTables& tables, ContactLifecycle& lifecycle, QWidget* parent)
    : QWidget(parent), m_tables(tables), m_lifecycle(lifecycle)
{
    setObjectName(QStringLiteral("TabSheetSearch"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControlDirectories"));
    // The tab indexes are 0 Folders, 1 Fields, 2 Date/type and 3 Links; connectMenu uses these
    // numbers.
    m_tabs->addTab(buildFolders(), translated("Folders"));
    m_tabs->addTab(buildFields(), translated("Fields"));
    m_tabs->addTab(buildDates(), translated("Date, type"));
    m_tabs->addTab(buildLinks(), translated("Links"));
    layout->addWidget(m_tabs, 1);

    // Start-up: both calendars on today, the second one hidden.
    const QDate today = QDate::currentDate();
    m_first->setSelectedDate(today);
    m_second->setSelectedDate(today);
    // Checking a radio button in code emits no idClicked, so the stacked widget is set here
    // directly. With the group on "None" the active contact's column is shown.
    showDateControlsForMode();
}

QWidget* SearchPage::buildTop()
{
    auto* top = new QWidget(this);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    m_searches = new QCheckBox(translated("Apply all the search criteria"), top);
    m_searches->setObjectName(QStringLiteral("CheckBoxSearches"));
    // clicked comes only from the user's toggle, not from setChecked, so setSearchesChecked calls
    // followSearchesCheck itself.
    connect(m_searches, &QCheckBox::clicked, this, &SearchPage::followSearchesCheck);
    m_searches->installEventFilter(this);
    QPushButton* clearAll = TranslatedButton("Button9", "Clear all search criteria", top);
    connect(clearAll, &QPushButton::clicked, this, &SearchPage::clearAllCriteria);
    // Made before the field edits, so it is m_edits[0]; criteria() and focusFirstCriterion depend
    // on that.
    QLineEdit* name = criterionEdit("EditSearchName");
    QPushButton* refresh = TranslatedButton("BitBtn15", "Refresh", top);
    connect(refresh, &QPushButton::clicked, this, &SearchPage::BitBtn15Click);
    // Starts the search tour; the main window connects it.
    QPushButton* tour = TranslatedButton("BitBtn4", "", top);
    tour->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));

    grid->addWidget(m_searches, 0, 0, 1, 2);
    grid->addWidget(clearAll, 0, 2, 1, 2);
    grid->addWidget(new QLabel(translated("Contact Name"), top), 1, 0);
    grid->addWidget(name, 1, 1, 1, 1);
    grid->addWidget(refresh, 1, 2);
    grid->addWidget(tour, 1, 3);
    grid->setColumnStretch(1, 1);
    return top;
}

QLineEdit* SearchPage::criterionEdit(const char* objectName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    // Edits are appended to m_edits in creation order, and every text change refilters, so each
    // typed letter reapplies the search.
    connect(edit, &QLineEdit::textChanged, this, &SearchPage::CriteriaChanged);
    m_edits << edit;
    return edit;
}

QWidget* SearchPage::buildFolders()
{
    m_folders = new FolderBrowser(this);
    // A new folder selection refilters through CriteriaChanged, which may tick the searches box. A
    // cleared selection only reapplies the filter and leaves the box as it is.
    connect(m_folders, &FolderBrowser::selectionChanged, this, &SearchPage::followFolderSelection);
    connect(m_folders, &FolderBrowser::selectionCleared, this, &SearchPage::dropFolderCriterion);
    return m_folders;
}

void SearchPage::followFolderSelection(const QString& selection)
{
    m_folderSelection = selection;
    CriteriaChanged();
}

void SearchPage::dropFolderCriterion()
{
    m_folderSelection.clear();
    m_lifecycle.ReapplyFilter();
}

QWidget* SearchPage::buildFields()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetOtherSearch"));
    auto* form = new QFormLayout(page);
    // The FieldEdits order sets both the form rows and the m_edits indexes 1 to 11 that criteria()
    // reads back.
    for (const auto& field : FieldEdits)
        form->addRow(translated(field.caption), criterionEdit(field.objectName));
    return page;
}

QGroupBox* SearchPage::radioGroup(const char* objectName, const char* caption,
                                  const QList<const char*>& items, QButtonGroup** group)
{
    auto* box = new QGroupBox(translated(caption), this);
    box->setObjectName(QLatin1String(objectName));
    auto* layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    // Each radio's group id is its index in items, so the ids follow the enum orders the callers
    // cast them to. The first item starts checked without emitting idClicked.
    for (int index = 0; index < items.size(); ++index) {
        auto* radio = new QRadioButton(translated(items[index]), box);
        // For example, the fifth date item is named "RadioGroupSearchDatesItem4".
        radio->setObjectName(QStringLiteral("%1Item%2").arg(QLatin1String(objectName)).arg(index));
        (*group)->addButton(radio, index);
        layout->addWidget(radio);
    }
    (*group)->button(0)->setChecked(true);
    return box;
}

QListWidget* SearchPage::selectionList(const char* objectName, QString SearchPage::*selection)
{
    auto* list = new QListWidget(this);
    list->setObjectName(QLatin1String(objectName));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    shareWidth(list);
    // Each selection change rewrites the member named by `selection` with the joined selected
    // texts, then refilters.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list, selection] {
        this->*selection = concatenatedSelection(list);
        CriteriaChanged();
    });
    return list;
}

// The tab is laid out in two equal columns so that it fits the narrowest window: the two
// radio groups, the two calendars (the second one shares its place with the active contact's
// date, so choosing "Between Dates" moves nothing), then the two selection lists.
QWidget* SearchPage::buildDates()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetSearchDate"));
    auto* grid = new QGridLayout(page);

    grid->addWidget(
        radioGroup("RadioGroupSearchDates", "Date search",
                   {"None", "This date", "Until this date", "From this date", "Between Dates"},
                   &m_dateModes),
        0, 0);
    // A mode change swaps the second slot between the active contact's column and the second
    // calendar before refiltering.
    connect(m_dateModes, &QButtonGroup::idClicked, this, [this] {
        showDateControlsForMode();
        CriteriaChanged();
    });
    grid->addWidget(radioGroup("RadioGroupSearchFotos", "Contact Photo",
                               {"All", "With photos", "Without photos"}, &m_photoModes),
                    0, 1);
    connect(m_photoModes, &QButtonGroup::idClicked, this, &SearchPage::CriteriaChanged);

    m_first = searchCalendar("MonthCalendarSearchFirst", page);
    // m_second is not put in the grid here; it joins the stacked widget below.
    m_second = searchCalendar("MonthCalendarSearchSecond", page);
    grid->addWidget(m_first, 1, 0);

    // The active contact's date, beside the first calendar while the second one is not shown.
    auto* active = new QWidget(page);
    auto* activeColumn = new QVBoxLayout(active);
    activeColumn->setContentsMargins(0, 0, 0, 0);
    QPushButton* fromContact =
        TranslatedButton("Button38", "<------- Set from active contact", active);
    connect(fromContact, &QPushButton::clicked, this, [this] {
        // A contact with no date leaves the first calendar as it was. setSelectedDate emits no
        // clicked, so copying the date does not refilter.
        if (const std::optional<QDate> date = m_activeDate->shownDate())
            m_first->setSelectedDate(*date);
    });
    QPushButton* toContact =
        TranslatedButton("ButtonCalendarToPhotoDate", "--------> Set to active contact", active);
    m_activeDate = new OptionalDateEdit(active);
    m_activeDate->setObjectName(QStringLiteral("DateTimeActivePhotoInSearch"));
    // Writes the first calendar's date to the current contact through the same handler a date
    // picked in the edit uses.
    connect(toContact, &QPushButton::clicked, this,
            [this] { DateTimeActivePhotoInSearchChange(m_first->selectedDate()); });
    connect(m_activeDate, &OptionalDateEdit::datePicked, this,
            &SearchPage::DateTimeActivePhotoInSearchChange);
    for (QPushButton* button : {fromContact, toContact})
        shareWidth(button);
    activeColumn->addWidget(fromContact);
    activeColumn->addWidget(toContact);
    activeColumn->addWidget(m_activeDate);
    activeColumn->addStretch(1);
    // Page 0 is the active contact's column and page 1 the second calendar;
    // showDateControlsForMode switches by these indexes.
    m_secondDate = new QStackedWidget(page);
    m_secondDate->addWidget(active);
    m_secondDate->addWidget(m_second);
    grid->addWidget(m_secondDate, 1, 1);

    m_treatments = selectionList("ListBoxSearchTreatments", &SearchPage::m_treatmentSelection);
    QPushButton* noTreatment = TranslatedButton("Button43", "Unselect all treatment", page);
    // Unlike deselectAll, this clear is not blocked, so itemSelectionChanged updates the cached
    // selection and refilters.
    connect(noTreatment, &QPushButton::clicked, this, [this] { m_treatments->clearSelection(); });
    m_genders = selectionList("ListBoxSearchGender", &SearchPage::m_genderSelection);
    QPushButton* noGender = TranslatedButton("Button1", "Unselect all gender", page);
    connect(noGender, &QPushButton::clicked, this, [this] { m_genders->clearSelection(); });
    grid->addWidget(m_treatments, 2, 0);
    grid->addWidget(m_genders, 2, 1);
    for (QPushButton* button : {noTreatment, noGender})
        shareWidth(button);
    grid->addWidget(noTreatment, 3, 0);
    grid->addWidget(noGender, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// A calendar narrow enough for half the tab: no week numbers, and the day names as short as
// the language has them: a single letter, as pocket calendars print them.
QCalendarWidget* SearchPage::searchCalendar(const char* objectName, QWidget* parent)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QLatin1String(objectName));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    connect(calendar, &QCalendarWidget::clicked, this, [this] {
        // With the date search off, a calendar click does not change the filter, so no refilter is
        // asked for.
        if (m_dateModes->checkedId() != DateNone)
            CriteriaChanged();
    });
    return calendar;
}

// The people list is filled by the people window.
QWidget* SearchPage::buildLinks()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetSearchLinks"));
    auto* layout = new QVBoxLayout(page);
    m_people = new QListWidget(page);
    m_people->setObjectName(QStringLiteral("ListBoxSearchPeople"));
    m_people->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The link matches are rebuilt on item clicks and double clicks, and on a change of the people
    // mode.
    connect(m_people, &QListWidget::itemClicked, this, &SearchPage::RebuildLinkMatches);
    connect(m_people, &QListWidget::itemDoubleClicked, this, &SearchPage::RebuildLinkMatches);
    layout->addWidget(m_people, 1);
    layout->addWidget(radioGroup("RadioGroupSearchPeople", "When multiple selection show",
                                 {"contacts with all together", "contacts with at least one"},
                                 &m_peopleModes));
    connect(m_peopleModes, &QButtonGroup::idClicked, this, &SearchPage::RebuildLinkMatches);
    QPushButton* unselect = TranslatedButton("Button11", "Unselect all", page);
    connect(unselect, &QPushButton::clicked, this, [this] {
        // deselectAll blocks the list's signals, so the filter is reapplied here by hand.
        deselectAll(m_people);
        m_lifecycle.ReapplyFilter();
    });
    QPushButton* send = TranslatedButton("ButtonToSelectedPeople",
                                         "Send photos by e-mail to selected people", page);
    connect(send, &QPushButton::clicked, this, &SearchPage::sendToSelectedPeopleWanted);
    layout->addWidget(unselect, 0, Qt::AlignLeft);
    layout->addWidget(send, 0, Qt::AlignLeft);
    return page;
}

QList<QPair<QString, QString>> SearchPage::selectedPeople() const
{
    QList<QPair<QString, QString>> people;
    // Each selected person's shown text is paired with the e-mail kept under PeopleEmailRole, in
    // list order. With nobody selected the list is empty.
    for (int row = 0; row < m_people->count(); ++row) {
        const QListWidgetItem* line = m_people->item(row);
        if (line->isSelected())
            people.append({line->text(), line->data(PeopleEmailRole).toString()});
    }
    return people;
}

SearchCriteria SearchPage::criteria() const
{
    SearchCriteria criteria;
    criteria.searchView = searchView();
    // The name edit is m_edits[0], and FieldEdits entry k reads m_edits[k + 1]: "Company", entry
    // 1, comes from m_edits[2].
    criteria.name = m_edits[0]->text();
    for (int field = 0; field < int(std::size(FieldEdits)); ++field)
        criteria.*FieldEdits[field].criterion = m_edits[field + 1]->text();
    // Checked ids are cast straight to the enums, so the radio orders must keep matching them.
    criteria.photos = SearchCriteria::PhotoMode(m_photoModes->checkedId());
    criteria.FolderSelection = m_folderSelection;
    criteria.TreatmentSelection = m_treatmentSelection;
    criteria.GenderSelection = m_genderSelection;
    criteria.dateMode = SearchCriteria::DateMode(m_dateModes->checkedId());
    // Both calendars' days are converted whatever the date mode is.
    criteria.firstDay = qint64(DayNumber::fromDate(m_first->selectedDate()));
    criteria.secondDay = qint64(DayNumber::fromDate(m_second->selectedDate()));
    // Only the number of selected people is passed; which contacts they link to comes in
    // LinkMatches.
    criteria.selectedPeople = int(m_people->selectedItems().size());
    criteria.linkMode = SearchCriteria::LinkMode(m_peopleModes->checkedId());
    criteria.LinkMatches = m_linkMatches;
    return criteria;
}

bool SearchPage::searchView() const
{
    return m_searches->isChecked();
}

// Emitted on every call, and so twice when the box gets ticked below.
void SearchPage::CriteriaChanged()
{
    emit groupViewLeaveWanted();
    // When the box is off, setSearchesChecked(true) reaches followSearchesCheck, which calls this
    // method again; by then the box reads checked, so the second call takes this branch and
    // reapplies.
    if (m_searches->isChecked()) {
        m_lifecycle.ReapplyFilter();
        return;
    }
    setSearchesChecked(true);
}

void SearchPage::leaveSearchView()
{
    setSearchesChecked(false);
}

// A check changed by the program has the effect the user's click would.
void SearchPage::setSearchesChecked(bool checked)
{
    m_searches->setChecked(checked);
    // setChecked emits no clicked, so the handler is called here.
    followSearchesCheck();
}

void SearchPage::followSearchesCheck()
{
    const bool checked = m_searches->isChecked();
    // Only a change from the state last acted on is handled; a repeat call with the box as it was
    // does nothing.
    if (checked == m_searchesRemembered)
        return;
    if (checked)
        CriteriaChanged();
    else
        m_lifecycle.ReapplyFilter();
    m_searchesRemembered = checked;
}

bool SearchPage::eventFilter(QObject* watched, QEvent* event)
{
    // A key release on the box reapplies the filter, in addition to the clicked handling.
    if (watched == m_searches && event->type() == QEvent::KeyRelease)
        m_lifecycle.ReapplyFilter();
    return QWidget::eventFilter(watched, event);
}

void SearchPage::clearAllCriteria()
{
    {
        // The scope ends `suspended` before the final ReapplyFilter, so that call runs only after
        // every control has been reset.
        const RefreshSuspended suspended(m_lifecycle);
        deselectAll(m_people);
        m_folders->clearSelection();
        // setChecked emits no idClicked, so the date controls are switched by hand.
        m_dateModes->button(DateNone)->setChecked(true);
        showDateControlsForMode();
        m_folderSelection.clear();
        m_treatmentSelection.clear();
        m_genderSelection.clear();
        m_linkMatches.clear();
        for (QLineEdit* edit : std::as_const(m_edits))
            edit->clear();
        deselectAll(m_treatments);
        deselectAll(m_genders);
        // The All enum value is also the id of its radio button.
        m_photoModes->button(int(SearchCriteria::PhotoMode::All))->setChecked(true);
        setSearchesChecked(false);
    }
    m_lifecycle.ReapplyFilter();
}

void SearchPage::showDateControlsForMode()
{
    const bool between = m_dateModes->checkedId() == BetweenDates;
    // Index 1, the second calendar, is shown only for "Between Dates"; every other mode shows the
    // active contact's column.
    m_secondDate->setCurrentIndex(between ? 1 : 0);
}

void SearchPage::showCurrentContactDate()
{
    m_activeDate->showDate(m_lifecycle.currentContactDate());
}

// A date set here is the current contact's new date, saved at once.
void SearchPage::DateTimeActivePhotoInSearchChange(std::optional<QDate> date)
{
    m_lifecycle.setCurrentContactDate(date);
    // The edit is refilled from the lifecycle after saving, so it shows the date as stored.
    showCurrentContactDate();
}

void SearchPage::RebuildLinkMatches()
{
    QSet<qint64> people;
    // People are identified by the order number kept under PeopleOrderRole; a set keeps each one
    // once.
    for (const QListWidgetItem* item : m_people->selectedItems())
        people.insert(item->data(PeopleOrderRole).toLongLong());
    m_linkMatches.clear();
    Table& links = m_tables.ClientDataSetPhotosPeople;
    // With nobody selected or the links table closed, m_linkMatches stays empty and only
    // CriteriaChanged runs.
    if (!people.isEmpty() && links.isActive()) {
        // Id 1 is "contacts with at least one"; id 0 counts links for each contact instead.
        const bool atLeastOne = m_peopleModes->checkedId() == 1;
        // The table's filter state is saved and restored after the loop, even when a TableError
        // stops it part way; matches read before the error are kept.
        const bool filtered = links.isFiltered();
        try {
            // Every link row, not only the current contact's; read in place.
            links.setFiltered(false);
            const int person = links.fieldIndex(QStringLiteral("OrderPeople"));
            const int contact = links.fieldIndex(QStringLiteral("OrderPhotos"));
            for (int row = 0; row < links.recordCount(); ++row) {
                if (!people.contains(links.valueAt(row, person).toLongLong()))
                    continue;
                // Contact order numbers are narrowed to qint32 to serve as the map key.
                const auto key = qint32(links.valueAt(row, contact).toLongLong());
                // At least one stores 1 for each linked contact. Otherwise links are counted: two
                // selected people both linked to contact 7 give m_linkMatches[7] == 2.
                if (atLeastOne)
                    m_linkMatches.insert(key, 1);
                else
                    ++m_linkMatches[key];
            }
        } catch (const TableError& error) {
            qCWarning(lcUi) << "The links to people could not all be read:" << error.message();
        }
        links.setFiltered(filtered);
    }
    // Runs in every case, with empty matches too, so the view follows the new selection.
    CriteriaChanged();
}

void SearchPage::addPeopleEntry(const PeopleSearchEntry& entry)
{
    // The item's constructor appends it to m_people; order and e-mail ride along in item roles for
    // RebuildLinkMatches and selectedPeople.
    auto* item = new QListWidgetItem(entry.text, m_people);
    item->setData(PeopleOrderRole, entry.order);
    item->setData(PeopleEmailRole, entry.email);
}

void SearchPage::refillLists(const SearchLists& lists)
{
    const auto refill = [](QListWidget* list, const SortedStringList& values) {
        // Signals are blocked while a list is refilled, so the cached selection strings are left
        // unchanged and no refilter runs.
        const QSignalBlocker blocker(list);
        list->clear();
        // Empty values are skipped, so they never become selectable items.
        for (const QString& value : values.items())
            if (!value.isEmpty())
                list->addItem(value);
        // Lets the window repaint after each list is filled.
        QApplication::processEvents();
    };
    m_folders->refill(lists);
    refill(m_treatments, lists.TreatmentValues);
    refill(m_genders, lists.GenderValues);
}

void SearchPage::BitBtn15Click()
{
    // The button is found by the object name given in buildTop; the two names must stay the same.
    auto* refresh = findChild<QPushButton*>(QStringLiteral("BitBtn15"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The button stays disabled and the wait cursor shown while the indexes rebuild.
    refresh->setEnabled(false);
    m_lifecycle.RebuildIndexes();
    refresh->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void SearchPage::focusFirstCriterion()
{
    // The contact name edit is m_edits' first entry; selecting its text lets typing replace the
    // old name.
    QLineEdit* name = m_edits.constFirst();
    name->setFocus(Qt::ShortcutFocusReason);
    name->selectAll();
}

void SearchPage::connectMenu(QMenu* searchMenu)
{
    const auto item = [searchMenu](const char* objectName) {
        // Actions are looked up by object name among the menu's children; a missing one is
        // skipped.
        return searchMenu->findChild<QAction*>(QLatin1String(objectName));
    };
    if (QAction* clearAll = item("ClearAllSearchCriteria1"))
        connect(clearAll, &QAction::triggered, this, &SearchPage::clearAllCriteria);
    const struct {
        const char* item;
        int tab;
    } tabs[] = {{"Folders1", 0}, {"Links1", 3}, {"Date1", 2}};
    for (const auto& entry : tabs)
        if (QAction* action = item(entry.item))
            connect(action, &QAction::triggered, this, [this, tab = entry.tab] {
                // Emitted before the tab changes.
                emit pageShowWanted();
                m_tabs->setCurrentIndex(tab);
            });
}
