#include "ContactSearch.h"
#include "TextFold.h"

#include "BrowseLog.h"
#include "ContactSnapshot.h"
#include "ControlsDetached.h"
#include "ProgramState.h"
#include "Table.h"

#include <QSet>
#include <algorithm>
#include <future>

namespace {

QString withTrailingBackslash(const QString& group)
{
    return group.endsWith(QLatin1Char('\\')) ? group : group + QLatin1Char('\\');
}

} // namespace

void ContactSearch::RebuildSnapshots(Table& photos, const std::function<void()>& pump)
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
    m_snapshots.RebuildSnapshots(
        photos,
        [&](const Table& contact) {
            addOnce(treatments, lists.TreatmentValues,
                    contact.asString(QStringLiteral("Treatment")));
            addOnce(genders, lists.GenderValues,
                    foldAZ(contact.asString(QStringLiteral("Gender"))));
        },
        ProgramState::StartupInProgress ? pump : std::function<void()>());
    lists.TreatmentValues.sort();
    lists.GenderValues.sort();
}

valoresDeTabelas ContactSearch::entryFor(const Table& namesGroups)
{
    valoresDeTabelas entry;
    entry.Order = qint32(namesGroups.asInteger(QStringLiteral("Order")));
    entry.OrderPhotos = qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos")));
    entry.Group = namesGroups.asString(QStringLiteral("Group"));
    const TmeuPhotosData* snapshot = m_snapshots.contactSnapshotIndex.find(entry.OrderPhotos);
    if (snapshot) // as the membership row's computed name shows it
        entry.Name = snapshot->text(TmeuPhotosData::Name).left(80).toString();
    if (!m_build) {
        entry.contact = m_index.contacts().add(snapshot);
        return entry;
    }
    const auto cached = m_build->slotOf.constFind(entry.OrderPhotos);
    if (cached != m_build->slotOf.cend()) {
        entry.contact = cached.value();
    } else {
        entry.contact = int(m_build->unfolded.size()); // the build starts with no contacts
        m_build->unfolded.push_back(snapshot ? *snapshot : TmeuPhotosData());
        m_build->slotOf.insert(entry.OrderPhotos, entry.contact);
    }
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
    valoresDeTabelas entry = entryFor(namesGroups);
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

void ContactSearch::BuildSearchIndex(Table& namesGroups, const std::function<void()>& pump)
{
    lists.FolderSet.clear();
    lists.MembershipKeys.clear();
    m_index.clear();
    Build build;
    m_build = &build;
    const Bookmark current = namesGroups.bookmark();
    const ControlsDetached detached(namesGroups);
    try {
        namesGroups.setFiltered(false);
        m_index.reserve(namesGroups.recordCount());
        build.slotOf.reserve(namesGroups.recordCount());
        build.unfolded.reserve(size_t(namesGroups.recordCount()));
        int visited = 0;
        for (namesGroups.first(); !namesGroups.eof(); namesGroups.next()) {
            AddIndexEntry(namesGroups);
            // During start-up the window stays responsive; every 100 rows is often enough.
            if (ProgramState::StartupInProgress && pump && ++visited % 100 == 0)
                pump();
        }
    } catch (const TableError& error) {
        // the index keeps what was built so far
        qCWarning(lcBrowse) << "The search index stopped early:" << error.message();
    }
    m_build = nullptr;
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
    try {
        namesGroups.setFiltered(true);
        if (namesGroups.bookmarkValid(current))
            namesGroups.gotoBookmark(current);
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The membership rows could not be filtered again:"
                            << error.message();
    }
}

bool ContactSearch::RunSearch(const SearchCriteria& criteria)
{
    if (m_running || ProgramState::StartupInProgress)
        return false;
    m_running = true;
    m_result.clear();
    m_criteria = criteria;
    CompiledCriteria compiled(m_criteria, m_index.contacts());
    compiled.settleContactCriteria(m_lastTextMatches);
    const std::vector<std::uint8_t>& contactVerdicts = compiled.contactVerdicts();
    const bool everyContact = contactVerdicts.empty();
    const bool judgesRows = compiled.judgesRows();
    // Each contact appears once, through its first accepted row.
    m_shown.assign(size_t(std::max<qint32>(m_index.maxOrderPhotos(), 0)) + 1, 0);
    const std::vector<EntryKeys>& keys = m_index.keys();
    for (size_t row = 0; row < keys.size(); ++row) {
        const EntryKeys& entry = keys[row];
        m_highWater = std::max(m_highWater, entry.Order);
        if (!everyContact && !contactVerdicts[size_t(entry.contact)])
            continue;
        if (contactShown(entry.OrderPhotos))
            continue;
        if (judgesRows && !compiled.acceptsRow(m_index.at(int(row))))
            continue;
        setContactShown(entry.OrderPhotos, true);
        m_result.push_back({entry.Order, entry.OrderPhotos});
    }
    // The rows are kept in `Order` order but for the few filed since the index was built.
    const auto byOrder = [](const SearchResultEntry& a, const SearchResultEntry& b) {
        return a.Order < b.Order;
    };
    if (!std::is_sorted(m_result.begin(), m_result.end(), byOrder))
        std::sort(m_result.begin(), m_result.end(), byOrder);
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

bool ContactSearch::AcceptRow(qint32 order, qint32 orderPhotos) const
{
    return resultPosition(order) >= 0 || (order > m_highWater && !contactShown(orderPhotos));
}

bool ContactSearch::AcceptRow(const Table& namesGroups) const
{
    return AcceptRow(qint32(namesGroups.asInteger(QStringLiteral("Order"))),
                     qint32(namesGroups.asInteger(QStringLiteral("OrderPhotos"))));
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
