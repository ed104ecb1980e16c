#pragma once

#include "SearchCriteria.h"

#include <QDate>
#include <QPair>
#include <QWidget>
#include <optional>

class ContactLifecycle;
class ContactTables;
class QAbstractButton;
class OptionalDateEdit;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class FolderBrowser;
class QTabWidget;
struct SearchLists;
struct PeopleSearchEntry;

// The "Search" page: every criterion of the search, applied as the user types.
class SearchPage : public QWidget {
    Q_OBJECT
public:
    SearchPage(ContactTables& tables, ContactLifecycle& lifecycle, QWidget* parent = nullptr);

    // The criteria as the controls stand.
    SearchCriteria criteria() const;
    bool searchView() const;
    // Refills the treatment and gender lists; their selections keep applying until the user
    // clicks the lists again or clears all criteria.
    void refillLists(const SearchLists& lists);
    // One more entry of the people list, with the item's key and e-mail address.
    void addPeopleEntry(const PeopleSearchEntry& entry);
    static constexpr int PeopleOrderRole = Qt::UserRole;
    static constexpr int PeopleEmailRole = Qt::UserRole + 1;
    // Shows the current contact's date in `DateTimeActivePhotoInSearch`.
    void showCurrentContactDate();
    // Connects the items of the window's "Search" menu.
    void connectMenu(QMenu* searchMenu);

    void CriteriaChanged();
    // The selected lines of the people list: each person's name and e-mail address.
    QList<QPair<QString, QString>> selectedPeople() const;

public slots:
    // Unchecks "Apply all the search criteria", as removing rows from a group does.
    void leaveSearchView();
    // "Clear all search criteria": every criterion back to its start and search view left.
    void clearAllCriteria();
    // The "Refresh" button: rebuilds the search index, which runs the search again.
    void BitBtn15Click();
    // The contact name, the first criterion, takes the keyboard.
    void focusFirstCriterion();

signals:
    // An item of the Search menu shows one of this page's tabs: the page is to be shown.
    void pageShowWanted();
    // A criterion changed: group view is to be left.
    void groupViewLeaveWanted();
    // "Send photos by e-mail to selected people": the view's contacts and the selected people
    // are to receive a message.
    void sendToSelectedPeopleWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTop();
    QWidget* buildFolders();
    QWidget* buildFields();
    QWidget* buildDates();
    QCalendarWidget* searchCalendar(const char* objectName, QWidget* parent);
    QWidget* buildLinks();
    QLineEdit* criterionEdit(const char* objectName);
    QListWidget* selectionList(const char* objectName, QString SearchPage::*selection);
    QGroupBox* radioGroup(const char* objectName, const char* caption,
                          const QList<const char*>& items, QButtonGroup** group);
    void setSearchesChecked(bool checked);
    // Follows "Apply all the search criteria": the search runs or the filter is lifted.
    void followSearchesCheck();
    // The second calendar for "between", the current contact's date otherwise.
    void showDateControlsForMode();
    void DateTimeActivePhotoInSearchChange(std::optional<QDate> date);
    void RebuildLinkMatches();
    // The Folders tab's selection is the folder criterion.
    void followFolderSelection(const QString& selection);
    void dropFolderCriterion();

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    QCheckBox* m_searches = nullptr;
    bool m_searchesRemembered = false;
    QList<QLineEdit*> m_edits; // name first, then the eleven fields
    QTabWidget* m_tabs = nullptr;
    FolderBrowser* m_folders = nullptr;
    QButtonGroup* m_dateModes = nullptr;
    QCalendarWidget* m_first = nullptr;
    QCalendarWidget* m_second = nullptr;
    QStackedWidget* m_secondDate = nullptr; // the second calendar or the active contact's date
    OptionalDateEdit* m_activeDate = nullptr;
    QListWidget* m_treatments = nullptr;
    QListWidget* m_genders = nullptr;
    QButtonGroup* m_photoModes = nullptr;
    QListWidget* m_people = nullptr;
    QButtonGroup* m_peopleModes = nullptr;
    QString m_folderSelection;
    QString m_treatmentSelection;
    QString m_genderSelection;
    QHash<qint32, int> m_linkMatches;
};
