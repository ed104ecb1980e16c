#pragma once

#include "ContactSnapshot.h"
#include "SearchCriteria.h"
#include "SearchIndex.h"

#include <QHash>
#include <functional>
#include <vector>

class Table;
struct StoredRows;

// One accepted membership row: its key and its contact's key, kept in `Order` order.
struct SearchResultEntry {
    qint32 Order = 0;
    qint32 OrderPhotos = 0;
};

// The search over the contacts: the index of membership rows, the value lists, the result of
// the last search and the record filter that shows exactly that result.
class ContactSearch {
public:
    explicit ContactSearch(ContactSnapshots& snapshots) : m_snapshots(snapshots) {}

    SearchLists lists;
    bool snapshotsStale = false;

    // Rebuilds the contact snapshots and the treatment and gender lists from the contacts.
    void RebuildSnapshots(Table& photos);
    void RebuildSnapshots(const StoredRows& photos);
    // Rebuilds the index and the folder and membership lists from every membership row.
    void BuildSearchIndex(Table& namesGroups);
    // The rows are let go once walked, before the sort, which needs memory of its own.
    void BuildSearchIndex(StoredRows namesGroups);
    // Takes the index and every value list another search built from the same rows; the
    // result stays until the next search.
    void takeIndexFrom(ContactSearch& built);
    // While the index is being built elsewhere: no index and no lists here, and the result of
    // a search without criteria, every contact through its first membership row.
    void showEveryContact(const StoredRows& namesGroups);
    // Adds an entry for the membership table's current row.
    void AddIndexEntry(const Table& namesGroups);
    // Rewrites the first entry of the current row's `Order` when the row now names another
    // contact or group.
    void UpdateIndexEntry(const Table& namesGroups);
    // A contact was saved: every entry of its rows searches and names it as it is now.
    void UpdateContactEntries(qint32 orderPhotos);
    // Shows a row saved since the last search, unless its contact is shown already: each
    // contact appears once. Answers whether the result took it.
    bool addToResult(const Table& namesGroups);
    const SearchIndex& searchIndex() const { return m_index; }
    const ContactSnapshots& snapshots() const { return m_snapshots; }

    // Computes the result; answers false when it did not run (start-up, or already running).
    bool RunSearch(const SearchCriteria& criteria);
    const std::vector<SearchResultEntry>& SearchResult() const { return m_result; }
    int ResultCount() const { return int(m_result.size()); }
    int resultPosition(qint32 order) const; // -1 when absent
    qint32 SearchHighWater() const { return m_highWater; }
    // The record filter: rows added since the last search stay visible, unless their contact
    // is shown through another row.
    bool AcceptRow(const Table& namesGroups) const;

    // What is remembered of a membership row about to be deleted.
    struct DeletionMemory {
        qint32 Order = 0;
        qint32 OrderPhotos = 0;
        QString Group;
        QString Name;
        int position = -1; // in SearchResult
    };
    DeletionMemory rememberDeletion(const Table& namesGroups) const;
    // A kept contact whose row was the one shown is shown through another of its rows when
    // the last search accepts one: the record filter must then be applied again.
    enum class AfterDelete {
        Untouched,
        ContactKept,
        ContactShownThroughAnotherRow,
        ContactOrphaned
    };
    // Index maintenance once the row is gone; says whether its contact has no row left.
    AfterDelete forgetDeletedRow(const DeletionMemory& memory);

private:
    // Empties the treatment and gender lists and fills them from each contact the rebuild of
    // the snapshots visits.
    void rebuildSnapshotsAndLists(
        const std::function<void(const ContactSnapshots::Visit&)>& rebuild);
    valoresDeTabelas entryFor(qint32 order, qint32 orderPhotos, QString group);
    valoresDeTabelas entryFor(const Table& namesGroups);
    void addIndexEntry(valoresDeTabelas entry);
    void addToLists(const valoresDeTabelas& entry, bool bulk);
    // Takes the entry's text out of `MembershipKeys`; answers where it stood, or -1.
    int removeMembershipKey(const valoresDeTabelas& entry);
    void insertIntoResult(const SearchResultEntry& entry);
    // Appends rows [first, end) of the index that the criteria accept and whose contact is not
    // shown yet, showing it.
    void walkRows(const CompiledCriteria& compiled,
                  const std::vector<std::uint8_t>& contactVerdicts, size_t first, size_t end,
                  std::vector<std::uint8_t>& shown, std::vector<SearchResultEntry>& accepted) const;
    // The result from every row of the index.
    void walkEveryRow(const CompiledCriteria& compiled);
    // The result from the first row of every passing contact's slot.
    void showFirstRows(const CompiledCriteria& compiled);
    void refreshFirstRows();
    bool contactShown(qint32 orderPhotos) const;
    void setContactShown(qint32 orderPhotos, bool shown);
    // Shows a contact that lost its shown row through its next row the last search accepts.
    bool showThroughAnotherRow(qint32 orderPhotos);

    ContactSnapshots& m_snapshots;
    SearchIndex m_index;
    std::vector<SearchResultEntry> m_result;
    std::vector<std::uint8_t> m_shown; // by contact key: whether m_result shows that contact
    // The later half of a walk split between two cores: its first rows and their contacts.
    std::vector<std::uint8_t> m_laterShown;
    std::vector<SearchResultEntry> m_laterRows;
    // Each slot's first row in the index (`OrderPhotos` -1: none), as of the index's version,
    // and whether every contact is searched through one slot that no other contact shares.
    struct FirstRows {
        quint64 version = ~quint64(0);
        quint64 generation = ~quint64(0);
        std::vector<SearchResultEntry> ofSlot;
        bool oneSlotEach = false;
    };
    FirstRows m_firstRows;
    SearchCriteria m_criteria;    // of the last search
    TextMatches m_lastTextMatches;
    qint32 m_highWater = 0;
    bool m_running = false;
    // During a build, each contact is folded once: its slot by contact key, and the contacts
    // to fold once the rows are read, with their names, in slot order.
    struct Build {
        QHash<qint32, int> slotOf;
        std::vector<TmeuPhotosData> unfolded;
        std::vector<QString> names;
    };
    Build* m_build = nullptr;
};
