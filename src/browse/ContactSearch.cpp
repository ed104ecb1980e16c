#include "ContactSearch.h"
#include "TextFold.h"

#include "BrowseLog.h"
#include "ContactSnapshot.h"
#include "ControlsDetached.h"
#include "FreedMemory.h"
#include "ProgramState.h"
#include "StoredRows.h"
#include "Table.h"

#include <QSet>
#include <algorithm>
#include <future>
#include <thread>
#include <unordered_map>

namespace {

QString withTrailingBackslash(const QString& group)
{
    return group.endsWith(QLatin1Char('\\')) ? group : group + QLatin1Char('\\');
}

// Rows share a handful of groups: each distinct text is kept once and shared by every entry.
class SharedTexts {
public:
    const QString& of(QStringView text)
    {
        auto found = m_texts.find(text);
        if (found == m_texts.end()) {
            QString copy = text.toString();
            const QStringView key = copy; // the copy's characters, which the map keeps
            found = m_texts.emplace(key, std::move(copy)).first;
        }
        return found->second;
    }

private:
    struct Hash {
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    std::unordered_map<QStringView, QString, Hash> m_texts;
};

} // namespace

void ContactSearch::RebuildSnapshots(Table& photos)
{
    rebuildSnapshotsAndLists(
        [&](const ContactSnapshots::Visit& visit) { m_snapshots.RebuildSnapshots(photos, visit); });
}

void ContactSearch::RebuildSnapshots(const StoredRows& photos)
{
    rebuildSnapshotsAndLists(
        [&](const ContactSnapshots::Visit& visit) { m_snapshots.RebuildSnapshots(photos, visit); });
}

void ContactSearch::rebuildSnapshotsAndLists(
    const std::function<void(const ContactSnapshots::Visit&)>& rebuild)
{
    snapshotsStale = false;
    lists.TreatmentValues.clear();
    lists.GenderValues.clear();
    // Contacts share a handful of values; each goes into its list once, to be sorted once.
    QSet<QString> treatments, genders;
    const auto addOnce = [](QSet<QString>& seen, SortedStringList& list, const QString& value) {
        const qsizetype before = seen.size();
        seen.insert(value);
        if (seen.size() != before)
            list.appendUnsorted(value);
    };
    rebuild([&](const TmeuPhotosData& contact) {
        addOnce(treatments, lists.TreatmentValues,
                contact.text(TmeuPhotosData::Treatment).toString());
        addOnce(genders, lists.GenderValues, foldAZ(contact.text(TmeuPhotosData::Gender).toString()));
    });
    lists.TreatmentValues.sort();
    lists.GenderValues.sort();
}

valoresDeTabelas ContactSearch::entryFor(const Table& namesGroups)
{
    return entryFor(qint32(namesGroups.asInteger(QStringLiteral("Order"))),
                    qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos"))),
                    namesGroups.asString(QStringLiteral("Group")));
}

valoresDeTabelas ContactSearch::entryFor(qint32 order, qint32 orderPhotos, QString group)
{
    valoresDeTabelas entry;
    entry.Order = order;
    entry.OrderPhotos = orderPhotos;
    entry.Group = std::move(group);
    const TmeuPhotosData* snapshot = m_snapshots.contactSnapshotIndex.find(entry.OrderPhotos);
    const auto nameOf = [snapshot] { // as the membership row's computed name shows it
        return snapshot ? snapshot->text(TmeuPhotosData::Name).left(80).toString() : QString();
    };
    if (!m_build) {
        entry.Name = nameOf();
        // Another row of the contact that searches the same values shares its slot, so that
        // each contact keeps one slot between rebuilds.
        const std::vector<EntryKeys>& keys = m_index.keys();
        const auto other = std::find_if(keys.begin(), keys.end(), [&entry](const EntryKeys& k) {
            return k.OrderPhotos == entry.OrderPhotos;
        });
        entry.contact =
            other != keys.end() && m_index.contacts().holdsAsFolded(other->contact, snapshot)
                ? other->contact
                : m_index.contacts().add(snapshot);
        return entry;
    }
    const auto cached = m_build->slotOf.constFind(entry.OrderPhotos);
    if (cached != m_build->slotOf.cend()) {
        entry.contact = cached.value();
    } else {
        entry.contact = int(m_build->unfolded.size()); // the build starts with no contacts
        m_build->unfolded.push_back(snapshot ? *snapshot : TmeuPhotosData());
        m_build->names.push_back(nameOf());
        m_build->slotOf.insert(entry.OrderPhotos, entry.contact);
    }
    entry.Name = m_build->names[size_t(entry.contact)]; // one text for all the contact's rows
    return entry;
}

void ContactSearch::addToLists(const valoresDeTabelas& entry, bool bulk)
{
    const QString& group = entry.Group;
    if (group.startsWith(QLatin1String("GROUP:"), Qt::CaseInsensitive))
        lists.GroupNames.add(group.mid(7));
    else if (group.startsWith(QLatin1String("VELTRANO:"), Qt::CaseInsensitive))
        lists.GroupNames.add(group);
    m_highWater = std::max(m_highWater, entry.Order);
    const QString key = membershipKey(entry.OrderPhotos, group, entry.Name);
    const QString folder = withTrailingBackslash(group);
    // Folders are few, so the set stays sorted as it grows; the keys are sorted once at the
    // end of a build.
    lists.FolderSet.add(folder);
    if (bulk)
        lists.MembershipKeys.appendUnsorted(key);
    else
        lists.MembershipKeys.add(key);
}

void ContactSearch::AddIndexEntry(const Table& namesGroups)
{
    addIndexEntry(entryFor(namesGroups));
}

void ContactSearch::addIndexEntry(valoresDeTabelas entry)
{
    addToLists(entry, m_build != nullptr);
    m_index.append(std::move(entry));
}

int ContactSearch::removeMembershipKey(const valoresDeTabelas& entry)
{
    SortedStringList& keys = lists.MembershipKeys;
    const int at = keys.indexOf(membershipKey(entry.OrderPhotos, entry.Group, entry.Name));
    if (at >= 0)
        keys.removeAt(at);
    return at;
}

void ContactSearch::UpdateIndexEntry(const Table& namesGroups)
{
    const int index =
        m_index.findOrder(qint32(namesGroups.asInteger(QStringLiteral("Order"))));
    if (index < 0)
        return;
    // A saved contact has its entries refreshed already (UpdateContactEntries): only a row
    // filed under another contact or group needs its entry again.
    const valoresDeTabelas& filed = m_index.at(index);
    if (filed.OrderPhotos == qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos"))) &&
        filed.Group == namesGroups.asString(QStringLiteral("Group")))
        return;
    // The row's key names the contact, group and name it had: a moved row must not leave its
    // old key behind to stand for a membership that is gone.
    removeMembershipKey(filed);
    valoresDeTabelas entry = entryFor(namesGroups);
    addToLists(entry, false);
    m_index.replace(index, std::move(entry));
}

void ContactSearch::BuildSearchIndex(Table& namesGroups)
{
    BuildSearchIndex(namesGroups.storedRows());
    // The rows the last search did not show are hidden again; the current row stays current
    // when it is shown.
    const Bookmark current = namesGroups.bookmark();
    const ControlsDetached detached(namesGroups);
    try {
        namesGroups.setFiltered(false);
        namesGroups.last();
        namesGroups.setFiltered(true);
        if (namesGroups.bookmarkValid(current))
            namesGroups.gotoBookmark(current);
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The membership rows could not be filtered again:"
                            << error.message();
    }
}

void ContactSearch::BuildSearchIndex(StoredRows namesGroups)
{
    lists.FolderSet.clear();
    lists.MembershipKeys.clear();
    m_index.clear();
    Build build;
    m_build = &build;
    const size_t rows = namesGroups.size();
    m_index.reserve(int(rows));
    build.slotOf.reserve(qsizetype(rows));
    build.unfolded.reserve(rows);
    build.names.reserve(rows);
    const int contactSlot = namesGroups.slotOf(QStringLiteral("OrderPhotos"));
    const int groupSlot = namesGroups.slotOf(QStringLiteral("Group"));
    if (contactSlot < 0 || groupSlot < 0 || namesGroups.keyField < 0) {
        if (rows > 0)
            qCWarning(lcBrowse) << "The search index was not built: the rows are not membership rows.";
        m_build = nullptr;
        return;
    }
    SharedTexts groups;
    for (size_t row = 0; row < rows; ++row)
        addIndexEntry(entryFor(qint32(namesGroups.keys[row]),
                               qint32(namesGroups.integer(row, contactSlot)),
                               groups.of(namesGroups.text(row, groupSlot))));
    m_build = nullptr;
    // What only the walk needed goes before the sort, which needs memory of its own.
    namesGroups = {};
    build.slotOf = {};
    build.names = {};
    returnFreedMemory();
    // The contacts' texts are folded on another core while the keys are sorted.
    std::future<void> folded = std::async(std::launch::async, [this, &build] {
        std::vector<const TmeuPhotosData*> snapshots;
        snapshots.reserve(build.unfolded.size());
        for (const TmeuPhotosData& snapshot : build.unfolded)
            snapshots.push_back(&snapshot);
        m_index.contacts().addAll(snapshots);
    });
    lists.MembershipKeys.sort();
    folded.get();
}

namespace {

// Rows below this many are walked on one core.
constexpr size_t SplitWalkFrom = 1 << 17;

const auto byOrder = [](const SearchResultEntry& a, const SearchResultEntry& b) {
    return a.Order < b.Order;
};

} // namespace

void ContactSearch::walkRows(const CompiledCriteria& compiled,
                             const std::vector<std::uint8_t>& contactVerdicts, size_t first,
                             size_t end, std::vector<std::uint8_t>& shown,
                             std::vector<SearchResultEntry>& accepted) const
{
    const bool everyContact = contactVerdicts.empty();
    const bool judgesRows = compiled.judgesRows();
    const EntryKeys* keys = m_index.keys().data();
    std::uint8_t* shownContacts = shown.data();
    for (size_t row = first; row < end; ++row) {
        const EntryKeys& entry = keys[row];
        if (!everyContact && !contactVerdicts[size_t(entry.contact)])
            continue;
        const size_t contact = size_t(std::max<qint32>(entry.OrderPhotos, 0));
        if (shownContacts[contact])
            continue;
        if (judgesRows && !compiled.acceptsRow(m_index.at(int(row))))
            continue;
        shownContacts[contact] = 1;
        accepted.push_back({entry.Order, entry.OrderPhotos});
    }
}

void ContactSearch::walkEveryRow(const CompiledCriteria& compiled)
{
    // The rows are walked in two halves on two cores, the later half remembering its own first
    // rows; those whose contact the earlier half showed already then give way.
    const std::vector<std::uint8_t> verdicts = compiled.contactVerdicts();
    const size_t rows = m_index.keys().size();
    if (rows < SplitWalkFrom || std::thread::hardware_concurrency() < 2) {
        walkRows(compiled, verdicts, 0, rows, m_shown, m_result);
        return;
    }
    const size_t half = rows / 2;
    std::future<void> later = std::async(std::launch::async, [&] {
        m_laterShown.assign(m_shown.size(), 0);
        m_laterRows.clear();
        walkRows(compiled, verdicts, half, rows, m_laterShown, m_laterRows);
    });
    walkRows(compiled, verdicts, 0, half, m_shown, m_result);
    later.get();
    for (const SearchResultEntry& entry : m_laterRows) {
        std::uint8_t& shown = m_shown[size_t(std::max<qint32>(entry.OrderPhotos, 0))];
        if (!shown) {
            shown = 1;
            m_result.push_back(entry);
        }
    }
}

void ContactSearch::refreshFirstRows()
{
    if (m_firstRows.version == m_index.version() &&
        m_firstRows.generation == m_index.contacts().generation())
        return;
    m_firstRows.version = m_index.version();
    m_firstRows.generation = m_index.contacts().generation();
    const int slotCount = m_index.contacts().count();
    std::vector<SearchResultEntry>& ofSlot = m_firstRows.ofSlot;
    ofSlot.assign(size_t(slotCount), {0, -1});
    std::vector<qint32> slotOfContact(size_t(std::max<qint32>(m_index.maxOrderPhotos(), 0)) + 1,
                                      -1);
    bool oneSlotEach = true;
    for (const EntryKeys& entry : m_index.keys()) {
        if (entry.contact < 0 || entry.contact >= slotCount || entry.OrderPhotos < 0) {
            oneSlotEach = false;
            break;
        }
        SearchResultEntry& first = ofSlot[size_t(entry.contact)];
        if (first.OrderPhotos < 0)
            first = {entry.Order, entry.OrderPhotos};
        else if (first.OrderPhotos != entry.OrderPhotos)
            oneSlotEach = false; // two contacts searched through one slot
        qint32& slot = slotOfContact[size_t(entry.OrderPhotos)];
        if (slot < 0)
            slot = entry.contact;
        else if (slot != entry.contact)
            oneSlotEach = false; // a contact whose rows search different values
    }
    m_firstRows.oneSlotEach = oneSlotEach;
}

void ContactSearch::showFirstRows(const CompiledCriteria& compiled)
{
    const SearchResultEntry* ofSlot = m_firstRows.ofSlot.data();
    std::uint8_t* shown = m_shown.data();
    const auto show = [&](int slot) {
        const SearchResultEntry& first = ofSlot[slot];
        if (first.OrderPhotos < 0) // a slot no row searches any more
            return;
        shown[first.OrderPhotos] = 1;
        m_result.push_back(first);
    };
    if (compiled.everyContactPasses()) {
        for (int slot = 0; slot < int(m_firstRows.ofSlot.size()); ++slot)
            show(slot);
        return;
    }
    // The passing slots are scattered: their rows are fetched ahead of need.
    constexpr size_t Ahead = 16;
    const std::vector<int>& passing = compiled.passingContacts();
    m_result.reserve(passing.size());
    for (size_t i = 0; i < passing.size(); ++i) {
        if (i + Ahead < passing.size())
            __builtin_prefetch(ofSlot + passing[i + Ahead]);
        show(passing[i]);
    }
}

bool ContactSearch::RunSearch(const SearchCriteria& criteria)
{
    if (m_running || ProgramState::StartupInProgress)
        return false;
    m_running = true;
    m_result.clear();
    m_criteria = criteria;
    m_highWater = std::max(m_highWater, m_index.maxOrder());
    CompiledCriteria compiled(m_criteria, m_index.contacts());
    compiled.settleContactCriteria(m_lastTextMatches);
    // Each contact appears once, through its first accepted row. When the criteria judge
    // contacts alone and every contact searches one slot, that row is its slot's first row,
    // and only the passing contacts need a look; otherwise every row is asked.
    m_shown.assign(size_t(std::max<qint32>(m_index.maxOrderPhotos(), 0)) + 1, 0);
    refreshFirstRows();
    if (!compiled.judgesRows() && m_firstRows.oneSlotEach &&
        int(m_firstRows.ofSlot.size()) == m_index.contacts().count())
        showFirstRows(compiled);
    else
        walkEveryRow(compiled);
    // The rows come in index order, or slot order, which is `Order` order but for the few
    // rows filed or contacts saved since the index was built: those are sorted in.
    const auto unsorted = std::is_sorted_until(m_result.begin(), m_result.end(), byOrder);
    if (unsorted != m_result.end()) {
        std::sort(unsorted, m_result.end(), byOrder);
        std::inplace_merge(m_result.begin(), unsorted, m_result.end(), byOrder);
    }
    m_running = false;
    return true;
}

bool ContactSearch::contactShown(qint32 orderPhotos) const
{
    const size_t contact = size_t(std::max<qint32>(orderPhotos, 0));
    return contact < m_shown.size() && m_shown[contact];
}

void ContactSearch::setContactShown(qint32 orderPhotos, bool shown)
{
    const size_t contact = size_t(std::max<qint32>(orderPhotos, 0));
    if (contact >= m_shown.size())
        m_shown.resize(contact + 1, 0);
    m_shown[contact] = shown;
}

int ContactSearch::resultPosition(qint32 order) const
{
    const auto found = std::lower_bound(
        m_result.begin(), m_result.end(), order,
        [](const SearchResultEntry& entry, qint32 key) { return entry.Order < key; });
    return found != m_result.end() && found->Order == order ? int(found - m_result.begin()) : -1;
}

bool ContactSearch::AcceptRow(const Table& namesGroups) const
{
    // The contact is read only when the row is not in the result: a filter over every row
    // then reads the key alone for most of them.
    const auto order = qint32(namesGroups.asInteger(QStringLiteral("Order")));
    return resultPosition(order) >= 0 ||
           (order > m_highWater &&
            !contactShown(qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos")))));
}

void ContactSearch::insertIntoResult(const SearchResultEntry& entry)
{
    const auto place =
        std::lower_bound(m_result.begin(), m_result.end(), entry.Order,
                         [](const SearchResultEntry& e, qint32 key) { return e.Order < key; });
    m_result.insert(place, entry);
    setContactShown(entry.OrderPhotos, true);
}

void ContactSearch::UpdateContactEntries(qint32 orderPhotos)
{
    const TmeuPhotosData* snapshot = m_snapshots.contactSnapshotIndex.find(orderPhotos);
    int folded = -1;
    for (int index = 0; index < m_index.SearchIndexCount(); ++index) {
        if (m_index.at(index).OrderPhotos != orderPhotos)
            continue;
        valoresDeTabelas entry = m_index.at(index);
        removeMembershipKey(entry);
        entry.Name =
            snapshot ? snapshot->text(TmeuPhotosData::Name).left(80).toString() : QString();
        if (folded < 0)
            folded = m_index.contacts().add(snapshot);
        entry.contact = folded;
        addToLists(entry, false);
        m_index.replace(index, std::move(entry));
    }
}

bool ContactSearch::addToResult(const Table& namesGroups)
{
    const SearchResultEntry entry{qint32(namesGroups.asInteger(QStringLiteral("Order"))),
                                  qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos")))};
    if (contactShown(entry.OrderPhotos) || resultPosition(entry.Order) >= 0)
        return false;
    insertIntoResult(entry);
    return true;
}

ContactSearch::DeletionMemory ContactSearch::rememberDeletion(const Table& namesGroups) const
{
    DeletionMemory memory;
    memory.Order = qint32(namesGroups.asInteger(QStringLiteral("Order")));
    memory.OrderPhotos = qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos")));
    memory.Group = namesGroups.asString(QStringLiteral("Group"));
    memory.Name = namesGroups.asString(QStringLiteral("Name"));
    memory.position = resultPosition(memory.Order);
    return memory;
}

ContactSearch::AfterDelete ContactSearch::forgetDeletedRow(const DeletionMemory& memory)
{
    if (memory.position < 0 || memory.position >= int(m_result.size()))
        return AfterDelete::Untouched;
    m_result.erase(m_result.begin() + memory.position);
    setContactShown(memory.OrderPhotos, false);
    // The index entry holds the key the row was filed under, whatever the contact is called now.
    const int index = m_index.findOrder(memory.Order);
    if (index < 0)
        return AfterDelete::Untouched;
    const int at = removeMembershipKey(m_index.at(index));
    m_index.removeAt(index);
    if (at < 0)
        return AfterDelete::Untouched;
    const SortedStringList& keys = lists.MembershipKeys;
    const QString contactPrefix = QString::number(memory.OrderPhotos) + QLatin1Char(' ');
    const bool before = at > 0 && keys.at(at - 1).startsWith(contactPrefix);
    const bool after = at < keys.count() && keys.at(at).startsWith(contactPrefix);
    if (!before && !after)
        return AfterDelete::ContactOrphaned;
    return showThroughAnotherRow(memory.OrderPhotos) ? AfterDelete::ContactShownThroughAnotherRow
                                                     : AfterDelete::ContactKept;
}

bool ContactSearch::showThroughAnotherRow(qint32 orderPhotos)
{
    const CompiledCriteria compiled(m_criteria, m_index.contacts());
    for (const valoresDeTabelas& entry : m_index.entries()) {
        if (entry.OrderPhotos != orderPhotos || !compiled.accepts(entry))
            continue;
        insertIntoResult({entry.Order, entry.OrderPhotos});
        return true;
    }
    return false;
}

void ContactSearch::takeIndexFrom(ContactSearch& built)
{
    lists = std::move(built.lists);
    m_index = std::move(built.m_index);
    m_highWater = std::max(m_highWater, built.m_highWater);
    snapshotsStale = false;
    m_firstRows = {};
    m_lastTextMatches = {};
}

void ContactSearch::showEveryContact(const StoredRows& namesGroups)
{
    lists = {};
    m_index.clear();
    m_firstRows = {};
    m_lastTextMatches = {};
    m_result.clear();
    m_shown.clear();
    m_criteria = {};
    const int contactSlot = namesGroups.slotOf(QStringLiteral("OrderPhotos"));
    if (contactSlot < 0)
        return;
    for (size_t row = 0; row < namesGroups.size(); ++row) {
        const SearchResultEntry entry{qint32(namesGroups.keys[row]),
                                      qint32(namesGroups.integer(row, contactSlot))};
        m_highWater = std::max(m_highWater, entry.Order);
        if (contactShown(entry.OrderPhotos))
            continue;
        setContactShown(entry.OrderPhotos, true);
        m_result.push_back(entry);
    }
    if (!std::is_sorted(m_result.begin(), m_result.end(), byOrder))
        std::sort(m_result.begin(), m_result.end(), byOrder);
}
