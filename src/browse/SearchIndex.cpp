/*
 * Keeps contacts' folded values for search and the index's flat entry array. Each FoldedContacts
 * column is one byte string of every slot's folded text, followed by Padding zero bytes, with an
 * end offset per slot. Appending strips that padding, writes the text, records the end and pads
 * again, so a column must be cleared before its first append; the constructor does this.
 * SearchIndex keeps m_keys in step with m_entries and bumps m_version on every change.
 */
#include "SearchIndex.h"

#include "ContactSnapshot.h"
#include "TextFold.h"

#include <QStringBuilder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

namespace {

// The zero bytes kept after the last text of every column.
constexpr size_t Padding = FoldedColumnView::ScanPadding;

} // namespace

// Gives the parts a column's text is made of, in order: the contact's fields (`field`) and the
// separators between them (`separator`).
template <typename Field, typename Separator>
void FoldedContacts::visitText(Text which, const TmeuPhotosData* snapshot, Field&& field,
                               Separator&& separator)
{
    using S = TmeuPhotosData;
    // Phones and Street hold FieldCount because they take the joined branches below and never read
    // this table.
    static constexpr S::Field plainField[TextCount] = {
        S::Name,       S::Treatment,  S::Code,  S::Company,       S::NameOriginal,
        S::FieldCount, S::Fax,        S::Pager, S::EmailAddress,  S::Gender,
        S::ZipCode,    S::FieldCount, S::City,  S::StateProvince, S::CountryRegion};
    const auto add = [&](S::Field part) {
        // With no snapshot no field is given, but the separators still are: Phones then reads nine
        // spaces and Street two.
        if (snapshot)
            field(snapshot->text(part));
    };
    // The joined fields keep their separators even when empty, so that a search may span
    // them as it would span the texts shown side by side.
    if (which == Phones) {
        add(S::PhoneHome);
        separator("   ");
        add(S::PhoneWork);
        separator("   ");
        add(S::PhoneMobile);
        separator("   ");
        add(S::PhoneIP);
    } else if (which == Street) {
        add(S::Address1);
        separator("  ");
        add(S::Address2);
    } else {
        add(plainField[which]);
    }
}

void FoldedContacts::appendText(std::string& text, Text which, const TmeuPhotosData* snapshot)
{
    visitText(
        which, snapshot, [&text](QStringView part) { appendFoldedBytes(text, part); },
        [&text](const char* separator) { text.append(separator); });
}

void FoldedContacts::reserveTexts(const std::vector<const TmeuPhotosData*>& snapshots,
                                  int firstColumn, int endColumn)
{
    // Folding seldom lengthens a text, so a column takes about its final size at once rather
    // than doubling on the way, which would hold two copies of it at its last growth.
    for (int which = firstColumn; which < endColumn; ++which) {
        // Counts UTF-16 units, while folding writes one to three bytes a unit, so this is a lower
        // bound: "José" counts 4 and takes 5 bytes.
        size_t length = 0;
        for (const TmeuPhotosData* snapshot : snapshots)
            visitText(
                Text(which), snapshot,
                [&length](QStringView part) { length += size_t(part.size()); },
                [&length](const char* separator) { length += std::strlen(separator); });
        Column& column = m_columns[size_t(which)];
        column.text.reserve(column.text.size() + length);
        column.ends.reserve(column.ends.size() + snapshots.size());
    }
}

void FoldedContacts::appendTexts(const TmeuPhotosData* snapshot, int firstColumn, int endColumn)
{
    for (int which = firstColumn; which < endColumn; ++which) {
        Column& column = m_columns[size_t(which)];
        std::string& text = column.text;
        // Drops the trailing padding so the text follows the last one directly. For example,
        // Padding zero bytes become "", then "ANA", then end 3, then "ANA" plus Padding zero
        // bytes.
        text.resize(text.size() - Padding);
        appendText(text, Text(which), snapshot);
        column.ends.push_back(quint32(text.size()));
        text.append(Padding, '\0');
    }
}

bool FoldedContacts::holdsAsFolded(int slot, const TmeuPhotosData* snapshot) const
{
    // The date and picture are compared before building any text, as they cost least. A missing
    // snapshot is taken as date 0 and no picture, as appendOthers stores it.
    if (date(slot) != (snapshot ? qint64(std::trunc(snapshot->number(TmeuPhotosData::Date))) : 0) ||
        hasPicture(slot) != (snapshot && snapshot->hasPicture()))
        return false;
    // One buffer is reused for every column, cleared before each.
    std::string text;
    for (int which = 0; which < TextCount; ++which) {
        text.clear();
        appendText(text, Text(which), snapshot);
        if (text != this->text(slot, Text(which)))
            return false;
    }
    return true;
}

void FoldedContacts::appendOthers(const TmeuPhotosData* snapshot)
{
    m_dates.push_back(snapshot ? qint64(std::trunc(snapshot->number(TmeuPhotosData::Date))) : 0);
    m_pictures.push_back(snapshot && snapshot->hasPicture());
}

int FoldedContacts::add(const TmeuPhotosData* snapshot)
{
    appendTexts(snapshot, 0, TextCount);
    appendOthers(snapshot);
    // Slots are numbered by m_dates, which grows by one per add, so the new slot is the last.
    return int(m_dates.size()) - 1;
}

void FoldedContacts::addAll(const std::vector<const TmeuPhotosData*>& snapshots)
{
    // Half the columns on another core.
    constexpr int Half = Phones + 1;
    // The task writes only columns Half to TextCount - 1, and this thread writes columns 0 to
    // Phones plus dates and pictures, so no member is written by both. Half is 6, leaving nine
    // columns to the task.
    std::future<void> others = std::async(std::launch::async, [&] {
        reserveTexts(snapshots, Half, TextCount);
        for (const TmeuPhotosData* snapshot : snapshots)
            appendTexts(snapshot, Half, TextCount);
    });
    reserveTexts(snapshots, 0, Half);
    for (const TmeuPhotosData* snapshot : snapshots) {
        appendTexts(snapshot, 0, Half);
        appendOthers(snapshot);
    }
    // Waits before returning because the task uses the caller's references, and rethrows anything
    // the task threw.
    others.get();
}

void FoldedContacts::clear()
{
    for (Column& column : m_columns) {
        // Restores the padding that appendTexts expects to strip, so a cleared column reads as
        // empty.
        column.text.assign(Padding, '\0');
        column.ends.clear();
    }
    m_dates.clear();
    m_pictures.clear();
    ++m_generation;
}

void FoldedContacts::reserve(int contacts)
{
    // Texts are short; room for a dozen bytes each spares most of the regrowing, and memory
    // that is reserved but never written costs no more than its addresses.
    for (Column& column : m_columns) {
        // For example, 10000 contacts reserve 120000 bytes plus padding in each of the 15 columns.
        column.text.reserve(size_t(contacts) * 12 + Padding);
        column.ends.reserve(size_t(contacts));
    }
    m_dates.reserve(size_t(contacts));
    m_pictures.reserve(size_t(contacts));
}

QString membershipKey(qint32 orderPhotos, const QString& group, const QString& name)
{
    // Group and name are joined with no separator: (42, "G", "Ana") gives "42 GAna".
    return QString::number(orderPhotos) % QLatin1Char(' ') % group % name;
}

void SearchIndex::clear()
{
    m_entries.clear();
    m_keys.clear();
    m_contacts.clear();
    m_maxOrderPhotos = 0;
    m_maxOrder = 0;
    ++m_version;
}

void SearchIndex::append(valoresDeTabelas entry)
{
    // Capacity grows by GrowthStep rather than doubling, for example from 5000 to 10000. The keys
    // are given the same capacity.
    if (m_entries.size() == m_entries.capacity()) {
        m_entries.reserve(m_entries.capacity() + GrowthStep);
        m_keys.reserve(m_entries.capacity());
    }
    // The maxima only rise; an entry replaced or removed still counts until clear().
    m_maxOrderPhotos = std::max(m_maxOrderPhotos, entry.OrderPhotos);
    m_maxOrder = std::max(m_maxOrder, entry.Order);
    ++m_version;
    // The keys are built from the entry before it is moved into m_entries.
    m_keys.push_back({entry.Order, entry.OrderPhotos, entry.contact});
    m_entries.push_back(std::move(entry));
}

int SearchIndex::findOrder(qint32 order) const
{
    // Linear scan over the compact keys; the lowest index wins when Orders repeat.
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].Order == order)
            return int(i);
    return -1;
}

void SearchIndex::replace(int index, valoresDeTabelas entry)
{
    m_maxOrderPhotos = std::max(m_maxOrderPhotos, entry.OrderPhotos);
    m_maxOrder = std::max(m_maxOrder, entry.Order);
    ++m_version;
    // `index` must already be an entry (0 to count - 1); both arrays are overwritten at the same
    // place.
    m_keys[size_t(index)] = {entry.Order, entry.OrderPhotos, entry.contact};
    m_entries[size_t(index)] = std::move(entry);
}
