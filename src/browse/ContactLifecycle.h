#pragma once

#include "ContactSearch.h"
#include "Table.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class BackgroundIndexBuild;

class Clock;
class ContactSnapshots;
class ContactTables;

// What the contact lifecycle asks of the window that shows the contacts.
class ContactLifecycleView {
public:
    virtual ~ContactLifecycleView() = default;
    // Both button pairs of the Contact page; the texts are already translated.
    virtual void setContactCaptions(const QString& addCaption, const QString& deleteCaption) = 0;
    virtual void UpdateStatusLine() {}
    // The group box's text while group view is on; a null text otherwise.
    virtual QString shownGroup() const { return {}; }
    // The criteria the next search applies.
    virtual SearchCriteria searchCriteria() const { return {}; }
    // A search has produced a new result: scroll bar and status line.
    virtual void searchFinished() {}
    // Refills the Search page's lists, the group combo and the folder tree from the lists.
    virtual void refillSearchLists(const SearchLists& lists) {}
    // The current membership row changed: the views follow it.
    virtual void membershipScrolled() {}
    // A row joined or left the result without a new search: scroll bar and status line.
    virtual void resultChanged() {}
    // Lets pending user-interface events through during long rebuilds at start-up.
    virtual void letEventsThrough() {}
    // The table file refused a save (a full disk, say): the edit is gone, the user is told.
    virtual void saveRefused(const QString& reason) {}
};

// The rules that run when a contact or a membership row is created, edited, saved, cancelled
// or deleted, keeping the contacts table, the membership table, the snapshots and the search
// index in step. A contact is born with its first membership row and dies with its last.
// Saves made while the membership table is in a batch are bulk work, which ends with
// `RebuildIndexes`: until then the snapshots and the search index do not follow them.
class ContactLifecycle {
public:
    ContactLifecycle(ContactTables& tables, ContactSnapshots& snapshots, ContactSearch& search,
                     const Clock& clock, int& saveCounter);
    ~ContactLifecycle();

    void setView(ContactLifecycleView* view) { m_view = view; }
    // Installs the handlers on both tables, the computed fields and the record filter.
    void install();

    // Cleared by joining an existing contact to a group for exactly one insert.
    bool newContactFlag = true;
    // Set after every membership save, cleared by FillSearchLists.
    bool membershipSaved = false;

    // Positions the contacts table on the contact of the current membership row (or on the
    // contact whose key is given); answers whether it stands there.
    bool SyncContactToMembership(const QString& ordem = {});
    // The contacts table, the Contact page and the views go to the current membership row.
    void followCurrentRow();
    // Whether a contact is shown to work on: one being added, or the current row's.
    bool hasCurrentContact() const;
    // The current contact's date; none when it has none or no contact is shown.
    std::optional<QDate> currentContactDate() const;
    // Gives the current contact that date, or none. A contact being added keeps it until it
    // is validated; a saved one is saved at once. Answers false when no contact is shown.
    bool setCurrentContactDate(std::optional<QDate> date);
    // The contact being edited takes the name made of its first, middle and last names.
    void ComposeName();
    // Discards the contact being added or edited, with its membership row.
    void cancelCurrentContact();
    // The full rebuild after bulk changes, then the search and the views follow. The snapshots
    // that the views show come at once; over many membership rows the rest is built on another
    // thread, and searches wait for it while every contact shows. A save or delete meanwhile
    // waits for it first.
    void RebuildIndexes();
    // The same for a start-up, whose opening of the tables runs the search and fills the views.
    void RebuildIndexesInBackground();
    bool indexBuildPending() const { return m_indexBuild != nullptr; }
    // Membership rows from which the rebuilds build in the background.
    static inline int BuildInBackgroundFrom = 50000;
    void FillSearchLists();
    // Runs the search again through a reopen of the membership table, then its first row.
    void ReapplyFilter();
    int RefreshSuspendCount = 0;
    // Deletes the current membership row (and its contact with its last row).
    bool RemoveCurrentRow();
    void EraseAllContacts();
    void EraseAllPeople();

    bool listsRebuilding() const { return m_listsRebuilding; }

private:
    // The contacts table and the people links go to the current membership row's contact;
    // answers whether the contacts table stands there.
    bool followContactOfCurrentRow();
    void installContactHandlers();
    void installMembershipHandlers();
    PostErrorAction dropRefusedSave(Table& table, const TableError& refusal);
    void editingCaptions();
    void restingCaptions();
    void runSearch();
    // The snapshots, the search index and the value lists, built here and now.
    void rebuildIndexData();
    // Over many membership rows: the snapshots and a result of every contact here, the rest on
    // a thread of its own. Answers whether it started, leaving the build here to the caller.
    bool startIndexBuild();
    // Waits for a background build and takes what it made, or builds here when the tables
    // changed meanwhile.
    void adoptIndexBuild();
    // Once a background build is done: the lists, the search and the views follow it.
    void indexBuildFinished();

    ContactTables& m_tables;
    ContactSnapshots& m_snapshots;
    ContactSearch& m_search;
    const Clock& m_clock;
    int& m_saveCounter;
    ContactLifecycleView* m_view = nullptr;
    ContactSearch::DeletionMemory m_deletion;
    bool m_contactPosted = false;
    bool m_savingNewRow = false;
    // A new row is placed among the visible ones while it is saved, so that its save handlers
    // read it; the filter decides about it afterwards.
    bool m_placingNewRow = false;
    bool m_deletionShowsAnotherRow = false;
    bool m_listsRebuilding = false;
    bool m_followingScroll = false;
    // The background build, and the tables' row versions its copies were taken at. It tells
    // the window's thread it is done through the receiver, which outlives it.
    QObject m_indexBuildReceiver;
    std::unique_ptr<BackgroundIndexBuild> m_indexBuild;
    quint64 m_indexedPhotos = 0;
    quint64 m_indexedMemberships = 0;
    // What a background build made is in place, but the lists and views do not show it yet.
    bool m_viewsFollowIndex = false;
};
