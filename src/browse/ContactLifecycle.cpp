/*
 * Installs handlers on the contacts table and the membership table so that each create, edit,
 * save, cancel and delete keeps the snapshots, the search index and the window in step. A contact
 * is saved inside a membership save: the membership beforePost posts the contact first and then
 * writes that contact's key into the row, and a refused contact cancels the row. Saves and deletes
 * first call adoptIndexBuild, so a pending background build is waited for and taken, or rebuilt
 * here when the row versions moved. A finished build reports back through a queued call on the
 * receiver, and indexBuildFinished retries on a timer while anything is being edited.
 */
#include "ContactLifecycle.h"

#include "BackgroundIndexBuild.h"
#include "BrowseLog.h"
#include "Clock.h"
#include "Contact.h"
#include "ContactFields.h"
#include "ContactGroups.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "DayNumber.h"
#include "FolderTree.h"
#include "TextHelpers.h"
#include "TranslateText.h"

#include <QTimer>
#include <algorithm>

namespace {

// The contact field that the contact beforePost fills with NewGuidText when it is empty.
const QString UIDField = QStringLiteral("UID");


} // namespace

// Only references are kept, so the tables, snapshots, search, clock and counter must outlive this
// object; no handler is in place until install runs.
ContactLifecycle::ContactLifecycle(ContactTables& tables, ContactSnapshots& snapshots,
                                   ContactSearch& search, const Clock& clock, int& saveCounter)
    : m_tables(tables), m_snapshots(snapshots), m_search(search), m_clock(clock),
      m_saveCounter(saveCounter)
{
}

// Defined here, where BackgroundIndexBuild is complete, so the unique_ptr can delete it; that
// deletion waits for a running build's thread.
ContactLifecycle::~ContactLifecycle() = default;

void ContactLifecycle::install()
{
    installContactHandlers();
    // The record filter and the search run by beforeOpen exist only after this call.
    installMembershipHandlers();
}

void ContactLifecycle::editingCaptions()
{
    if (m_view)
        m_view->setContactCaptions(TranslateText(QStringLiteral("Validate")),
                                   TranslateText(QStringLiteral("Cancel")));
}

void ContactLifecycle::restingCaptions()
{
    if (m_view)
        m_view->setContactCaptions(TranslateText(QStringLiteral("New contact")),
                                   TranslateText(QStringLiteral("Delete contact")));
}

void ContactLifecycle::installContactHandlers()
{
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    photos.afterInsert = [this](Table&) { editingCaptions(); };
    // An edit always changes the contact of the current membership row, never one the
    // contacts table was left on.
    photos.beforeEdit = [this, &memberships](Table&) {
        // Skipped while the membership row is already in edit, so an edit begun from that row does
        // not move the contacts table.
        if (!memberships.isEditing())
            SyncContactToMembership();
    };
    photos.afterEdit = [this, &memberships](Table&) {
        editingCaptions();
        // Editing a contact puts its membership row in edit too, so the membership save later
        // posts both together.
        if (!memberships.isEditing())
            memberships.edit();
    };
    photos.beforePost = [this](Table& t) {
        // Adopted before the row changes, while the build's recorded row versions still match the
        // tables; after the post they would differ and force a rebuild.
        adoptIndexBuild();
        if (t.asString(UIDField).isEmpty())
            t.setString(UIDField, NewGuidText());
        // Stamped from the injected clock, as a day number.
        t.setDate(QStringLiteral("ModificationTime"), DayNumber::fromDateTime(m_clock.now()));
    };
    photos.afterPost = [this, &memberships](Table& t) {
        // Read by the membership beforePost to tell a saved contact from one the file refused.
        m_contactPosted = true;
        ++m_saveCounter;
        // Set even when this contact is refreshed below, so FillSearchLists rebuilds all snapshots
        // from the table.
        m_search.snapshotsStale = true;
        // In a batch, snapshot and index entries wait for RebuildIndexes; outside one, only this
        // contact's entries are refreshed.
        if (!memberships.inBatch()) {
            m_snapshots.RefreshSnapshot(t);
            m_search.UpdateContactEntries(qint32(t.asInteger(QStringLiteral("Ordem"))));
        }
        // A membership table in edit or insert is in the middle of its own save and is not
        // reopened; in browse, the reopen runs the search again on the changed contact.
        if (memberships.state() == TableState::Browse)
            ReopenTable(memberships);
        restingCaptions();
        if (m_view)
            m_view->UpdateStatusLine();
    };
    photos.beforeDelete = [this](Table& t) {
        adoptIndexBuild();
        // Only this contact's entry goes: another contact may share the origin text.
        m_snapshots.originalNameIndex.removeEntry(t.asString(QStringLiteral("NameOriginal")),
                                                  t.asInteger(QStringLiteral("Ordem")));
    };
    photos.onPostError = [this](Table& t, const TableError& error) {
        // A refused contact leaves m_contactPosted false, which makes the membership beforePost
        // cancel its row.
        return dropRefusedSave(t, error);
    };
}

void ContactLifecycle::installMembershipHandlers()
{
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    memberships.onCalcFields = [this](Table& t) { m_snapshots.fillComputedFields(t); };
    memberships.setOnFilterRecord(
        [this](Table& t) { return m_placingNewRow || m_search.AcceptRow(t); });
    memberships.setFiltered(true);
    // Each open or reopen of the membership table runs the search, which is how ReopenTable
    // refreshes the result.
    memberships.beforeOpen = [this](Table&) { runSearch(); };
    memberships.afterInsert = [this, &photos](Table& t) {
        // A new row starts a new contact, unless JoinToGroup cleared the flag for this one insert;
        // the flag is set again below for the next insert.
        if (newContactFlag)
            photos.insert();
        const QString group = m_view ? m_view->shownGroup() : QString();
        // In group view, the new row joins the shown group; a null text means group view is off.
        if (!group.isNull())
            t.setString(QStringLiteral("Group"), GroupValue(group));
        newContactFlag = true;
    };
    memberships.afterEdit = [this](Table&) { editingCaptions(); };
    memberships.beforePost = [this, &photos](Table& t) {
        adoptIndexBuild();
        // Recorded before the post changes the state, for afterPost to read.
        m_savingNewRow = t.state() == TableState::Insert;
        if (photos.isEditing()) {
            m_contactPosted = false;
            // The contact is posted first, so a new contact has its Ordem key before the row takes
            // it.
            photos.post();
            // A contact the file refused must not leave its row pointing at another contact.
            if (!m_contactPosted) {
                t.cancel();
                return;
            }
        }
        // Takes the key of whatever contact the contacts table stands on, which is why callers
        // sync that table first.
        t.setInteger(QStringLiteral("OrderPhotos"), photos.asInteger(QStringLiteral("Ordem")));
        m_placingNewRow = m_savingNewRow;
    };
    memberships.afterPost = [this](Table& t) {
        // Tells FillSearchLists' callers that a save happened since the lists were last filled.
        membershipSaved = true;
        m_placingNewRow = false;
        // Batch saves leave the index to RebuildIndexes.
        if (t.inBatch())
            return;
        if (m_savingNewRow) {
            m_search.AddIndexEntry(t);
            // A contact shown through another row is shown once: the new row stays hidden.
            if (!m_search.addToResult(t))
                t.refilterCurrentRow();
            else if (m_view)
                m_view->resultChanged();
        } else {
            // An edited row may have changed its group or contact, so its index entry follows.
            m_search.UpdateIndexEntry(t);
        }
    };
    memberships.afterCancel = [this](Table&) { restingCaptions(); };
    memberships.beforeDelete = [this](Table& t) {
        adoptIndexBuild();
        // The row's values are taken while it still exists, since afterDelete can no longer read
        // them.
        m_deletion = m_search.rememberDeletion(t);
    };
    memberships.afterDelete = [this, &photos](Table&) {
        const ContactSearch::AfterDelete outcome = m_search.forgetDeletedRow(m_deletion);
        m_deletionShowsAnotherRow =
            outcome == ContactSearch::AfterDelete::ContactShownThroughAnotherRow;
        if (outcome != ContactSearch::AfterDelete::ContactOrphaned)
            return;
        // Switched to the Ordem index so that findKey looks up the remembered contact key.
        photos.setIndexFieldNames(QStringLiteral("Ordem"));
        if (photos.findKey({m_deletion.OrderPhotos}))
            photos.deleteRecord();
    };
    memberships.afterScroll = [this](Table& t) {
        // No follow while the lists are rebuilt or the controls are detached; callers that detach
        // them follow afterwards, as RemoveCurrentRow does.
        if (!m_listsRebuilding && !t.controlsDisabled())
            followCurrentRow();
    };
    memberships.onPostError = [this, &photos](Table& t, const TableError& error) {
        m_placingNewRow = false;
        try {
            // The contact that came with the refused row is dropped too; a cancel that fails is
            // only logged, so the row's own cancel still runs.
            photos.cancel();
        } catch (const TableError& cancelError) {
            qCWarning(lcBrowse) << "The contact of a refused row could not be cancelled:"
                                << cancelError.message();
        }
        return dropRefusedSave(t, error);
    };
}

// A refused save is dropped, the row reverting, and the user is told.
PostErrorAction ContactLifecycle::dropRefusedSave(Table& table, const TableError& refusal)
{
    qCWarning(lcBrowse) << "A save was refused:" << refusal.message();
    // A cancel that fails is logged, and the view is still told.
    try {
        table.cancel();
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "A refused save could not be cancelled:" << error.message();
    }
    if (m_view)
        m_view->saveRefused(refusal.message());
    return PostErrorAction::Abort;
}

bool ContactLifecycle::SyncContactToMembership(const QString& ordem)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // A contact being added has no key to look up; it stays where it is and counts as in place.
    if (photos.state() == TableState::Insert)
        return true;
    if (photos.state() == TableState::Edit) {
        // A pending contact edit is saved before the table moves, and the membership table is
        // reopened so the search sees the saved values.
        photos.post();
        ReopenTable(memberships);
    }
    // A null key (the default) means the current membership row's OrderPhotos; an empty key counts
    // as success without moving.
    const QString key =
        ordem.isNull() ? memberships.asString(QStringLiteral("OrderPhotos")) : ordem;
    if (key.isEmpty())
        return true;
    if (photos.indexFieldNames() != QLatin1String("Ordem"))
        photos.setIndexFieldNames(QStringLiteral("Ordem"));
    // Already on that contact: no lookup.
    if (photos.asString(QStringLiteral("Ordem")) == key)
        return true;
    return photos.findKey({key});
}

bool ContactLifecycle::followContactOfCurrentRow()
{
    if (!SyncContactToMembership())
        return false;
    Table& links = m_tables.ClientDataSetPhotosPeople;
    // The people links are reopened to show the contact now current; an inactive links table stays
    // closed.
    if (links.isActive())
        ReopenTable(links);
    return true;
}

void ContactLifecycle::followCurrentRow()
{
    if (!followContactOfCurrentRow() || !m_view)
        return;
    m_view->UpdateStatusLine();
    // Guards against reentry: if membershipScrolled moves the membership row, the nested call
    // still syncs the contact and the status line, but does not call the view again.
    if (m_followingScroll)
        return;
    m_followingScroll = true;
    m_view->membershipScrolled();
    m_followingScroll = false;
}

bool ContactLifecycle::hasCurrentContact() const
{
    const Table& memberships = m_tables.ClientDataSetNamesGroups;
    return m_tables.ClientDataSetPhotos.state() == TableState::Insert ||
           (memberships.isActive() && !memberships.isEmpty());
}

std::optional<QDate> ContactLifecycle::currentContactDate() const
{
    const Table& photos = m_tables.ClientDataSetPhotos;
    if (!photos.isActive() || !hasCurrentContact() || photos.isNull(QStringLiteral("Date")))
        return std::nullopt;
    return DayNumber::toDate(photos.asDate(QStringLiteral("Date")));
}

bool ContactLifecycle::setCurrentContactDate(std::optional<QDate> date)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    if (!photos.isActive() || !hasCurrentContact())
        return false;
    // The same date, none included, returns at once without entering edit.
    if (date == currentContactDate())
        return true;
    const bool adding = photos.state() == TableState::Insert;
    photos.edit();
    if (date)
        photos.setDate(QStringLiteral("Date"), DayNumber::fromDate(*date));
    else
        photos.clearField(QStringLiteral("Date"));
    // A saved contact is saved through its membership row, whose beforePost posts the contact; one
    // being added waits for validation.
    if (!adding)
        m_tables.ClientDataSetNamesGroups.post();
    return true;
}

void ContactLifecycle::ComposeName()
{
    namespace F = ContactField;
    Table& photos = m_tables.ClientDataSetPhotos;
    if (!photos.isEditing())
        return;
    photos.setString(F::Name, composedName(photos.asString(F::FirstName),
                                           photos.asString(F::MiddleName),
                                           photos.asString(F::FamilyName)));
}

void ContactLifecycle::cancelCurrentContact()
{
    // The membership row goes first, then the contact, in the reverse of the order the save posts
    // them.
    m_tables.ClientDataSetNamesGroups.cancel();
    m_tables.ClientDataSetPhotos.cancel();
    // The contacts table went back to the row it stood on before: make it the shown one's.
    followCurrentRow();
}

void ContactLifecycle::runSearch()
{
    if (m_indexBuild)
        return; // the search runs once the index is there
    // The view hears of the search only when RunSearch answers true.
    if (m_search.RunSearch(m_view ? m_view->searchCriteria() : SearchCriteria()) && m_view)
        m_view->searchFinished();
}

void ContactLifecycle::FillSearchLists()
{
    // Keeps afterScroll from following rows while the lists refill.
    m_listsRebuilding = true;
    if (m_search.snapshotsStale)
        m_search.RebuildSnapshots(m_tables.ClientDataSetPhotos);
    // The folder walk can be long, so the view may let events through on each callback.
    AddAncestorFolders(m_search.lists.FolderSet, [this] {
        if (m_view)
            m_view->letEventsThrough();
    });
    if (m_view)
        m_view->refillSearchLists(m_search.lists);
    membershipSaved = false;
    m_listsRebuilding = false;
}

void ContactLifecycle::rebuildIndexData()
{
    // The snapshots come first, then the index over the membership rows, the same order the
    // background build uses.
    m_search.RebuildSnapshots(m_tables.ClientDataSetPhotos);
    m_search.BuildSearchIndex(m_tables.ClientDataSetNamesGroups);
}

void ContactLifecycle::RebuildIndexes()
{
    // Cleared because the path below that builds here fills the lists itself; a build that starts
    // sets the flag again when it is adopted.
    m_viewsFollowIndex = false;
    if (!startIndexBuild()) {
        rebuildIndexData();
        FillSearchLists();
        runSearch();
    }
    // While a build is pending, this reopen's search returns at once, and every contact stays
    // shown.
    ReopenTable(m_tables.ClientDataSetNamesGroups);
}

void ContactLifecycle::RebuildIndexesInBackground()
{
    // At start-up no reopen follows: the tables' opening runs the search.
    if (startIndexBuild())
        return;
    rebuildIndexData();
    FillSearchLists();
}

bool ContactLifecycle::startIndexBuild()
{
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // Deleting an earlier build joins its thread, so this can block until that build ends.
    m_indexBuild.reset(); // what it would bring is out of date
    StoredRows membershipRows = memberships.storedRows();
    // With the default of 50000, 49999 membership rows are built here and 50000 go to the thread.
    if (int(membershipRows.size()) < BuildInBackgroundFrom)
        return false;
    StoredRows photoRows = photos.storedRows();
    try {
        // Only the snapshot index is built here, so the views can show contacts at once; if it
        // fails, the caller builds everything here.
        m_snapshots.contactSnapshotIndex.rebuild(photoRows);
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The contacts could not be indexed in the background:"
                            << error.message();
        return false; // the build here says what it can of them
    }
    // The build brings this index; until it is adopted, the index stays empty.
    m_snapshots.originalNameIndex.clear();
    m_search.showEveryContact(membershipRows);
    // Any save or delete after this point changes a version, which adoptIndexBuild compares
    // against.
    m_indexedPhotos = photos.rowsVersion();
    m_indexedMemberships = memberships.rowsVersion();
    m_indexBuild = std::make_unique<BackgroundIndexBuild>(
        std::move(photoRows), std::move(membershipRows), [this] {
            // This runs on the build's thread, so it only queues indexBuildFinished; the receiver
            // is declared before m_indexBuild, so it is destroyed after the build's thread is
            // joined.
            QMetaObject::invokeMethod(
                &m_indexBuildReceiver, [this] { indexBuildFinished(); }, Qt::QueuedConnection);
        });
    return true;
}

void ContactLifecycle::adoptIndexBuild()
{
    if (!m_indexBuild)
        return;
    // Moved out first, so a nested call during the rebuild finds no build and returns.
    const std::unique_ptr<BackgroundIndexBuild> build = std::move(m_indexBuild);
    build->wait();
    // A change while the copies were being indexed makes what the thread built out of date, so it
    // is thrown away.
    if (m_tables.ClientDataSetPhotos.rowsVersion() != m_indexedPhotos ||
        m_tables.ClientDataSetNamesGroups.rowsVersion() != m_indexedMemberships) {
        qCInfo(lcBrowse) << "The contacts changed while they were indexed; they are indexed again.";
        rebuildIndexData();
    } else {
        m_snapshots.originalNameIndex = std::move(build->snapshots.originalNameIndex);
        m_search.takeIndexFrom(build->search);
    }
    m_viewsFollowIndex = true;
}

void ContactLifecycle::indexBuildFinished()
{
    adoptIndexBuild();
    // Returns when no adopted build waits to be shown.
    if (!m_viewsFollowIndex)
        return;
    // A contact being edited keeps its row where it is; the views follow once it is done.
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // While a refresh is suspended or a row is edited, the call retries every 200 ms until nothing
    // blocks it.
    if (RefreshSuspendCount != 0 || memberships.isEditing() ||
        m_tables.ClientDataSetPhotos.isEditing()) {
        QTimer::singleShot(200, &m_indexBuildReceiver, [this] { indexBuildFinished(); });
        return;
    }
    // Cleared first, so a later call does not fill the lists twice.
    m_viewsFollowIndex = false;
    FillSearchLists();
    ReopenTable(memberships); // the search runs as it opens
}

void ContactLifecycle::ReapplyFilter()
{
    if (RefreshSuspendCount != 0)
        return;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    ReopenTable(memberships);
    memberships.first();
}

bool ContactLifecycle::RemoveCurrentRow()
{
    if (m_search.ResultCount() == 0)
        return false;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // The row's position among the results, taken before the delete removes it.
    const int place = m_search.resultPosition(qint32(memberships.asInteger(QStringLiteral("Order"))));
    bool removed = true;
    // Set by afterDelete when the contact stays visible through another row.
    m_deletionShowsAnotherRow = false;
    try {
        const ControlsDetached detached(memberships);
        memberships.deleteRecord();
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The current row could not be deleted:" << error.message();
        removed = false;
    }
    // The contact's other row, hidden while this one showed, becomes visible through the refilter.
    if (removed && m_deletionShowsAnotherRow)
        memberships.refilter();
    // The views stay at the same place among the results.
    const int position = std::min(place, m_search.ResultCount() - 1);
    if (removed && position >= 0) {
        const qint32 order = m_search.SearchResult()[size_t(position)].Order;
        if (memberships.asInteger(QStringLiteral("Order")) != order)
            memberships.findKey({order});
    }
    // The scroll events of the delete went by while the controls were detached; the views
    // follow with the result below.
    if (removed)
        followContactOfCurrentRow();
    if (m_view)
        m_view->resultChanged();
    return removed;
}

void ContactLifecycle::EraseAllContacts()
{
    try {
        // Memberships, then people links, then contacts; an error stops the rest, is logged, and
        // the rebuild below still shows whatever remains.
        m_tables.ClientDataSetNamesGroups.emptyDataSet();
        m_tables.ClientDataSetPhotosPeople.emptyDataSet();
        m_tables.ClientDataSetPhotos.emptyDataSet();
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "Not all contacts could be erased:" << error.message();
    }
    RebuildIndexes();
}

void ContactLifecycle::EraseAllPeople()
{
    try {
        m_tables.ClientDataSetPhotosPeople.emptyDataSet();
        m_tables.ClientDataSetPeople.emptyDataSet();
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "Not all people could be erased:" << error.message();
    }
    // Only the lists are refilled; the contacts and their index are untouched.
    FillSearchLists();
}
