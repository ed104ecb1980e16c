/*
 * Reads contacts rows through a fixed field-to-slot map and keeps two in-memory indexes over them.
 * SnapshotLayout is built once from the contacts table's field list and tells TmeuPhotosData which
 * packed slot holds each of its fields. ContactSnapshotIndex stores one snapshot per Ordem key,
 * and OriginalNameIndex keeps each NameOriginal text's keys ascending. ContactSnapshots updates
 * both together, either from the current row or from all stored rows.
 */
#include "ContactSnapshot.h"
#include "ContactFields.h"
#include "ContactTables.h"
#include "DayNumber.h"
#include "StoreLog.h"

#include <algorithm>
#include <array>

namespace {

// Listed in the order of the Field enum, because fieldName and SnapshotLayout index this array by
// the enum's value.
const std::array<const char*, TmeuPhotosData::FieldCount> snapshotFieldNames = {
    "Name", "NameOriginal", "Extension", "Date", "ExtraInt1", "ExtraInt2", "Address1",
    "Address2", "City", "StateProvince", "ZipCode", "CountryRegion", "PhoneHome", "PhoneWork",
    "PhoneMobile", "PhoneIP", "EmailAddress", "EmailAddressWork", "WebPageURL", "Fax",
    "Company", "Pager", "UID", "Number", "Code", "Gender", "Treatment", "ModificationTime"};

// The membership table's computed field for each snapshot field, where the name differs.
QString computedFieldName(TmeuPhotosData::Field field)
{
    // Only these three fields have a differently spelled computed field. For example, NameOriginal
    // fills nameOrig, while Date fills Date.
    switch (field) {
    case TmeuPhotosData::NameOriginal: return QStringLiteral("nameOrig");
    case TmeuPhotosData::Extension: return QStringLiteral("extension");
    case TmeuPhotosData::ExtraInt1: return QStringLiteral("extraInt1");
    default: return TmeuPhotosData::fieldName(field);
    }
}

// Where each snapshot field sits in a contacts row's packed values.
struct SnapshotLayout {
    RecordLayout record;
    std::array<int, TmeuPhotosData::FieldCount> slotOfField{};
    int thumbnailSlot = -1;

    SnapshotLayout()
    {
        const FieldList fields = ContactTables::photosFields();
        record = RecordLayout(fields);
        // The whole field list is scanned for each snapshot field, and the last field with that
        // name wins. A name that is not found passes index -1 to slotOfField.
        for (int f = 0; f < TmeuPhotosData::FieldCount; ++f) {
            int index = -1;
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].name == QLatin1String(snapshotFieldNames[size_t(f)]))
                    index = i;
            slotOfField[size_t(f)] = record.slotOfField(index);
        }
        // The picture blob is not a snapshot field, so its slot is found separately, for
        // hasPicture.
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name == QLatin1String("Thumbnail"))
                thumbnailSlot = record.slotOfField(i);
    }
    // This is a function-local static, so the map is built once, on first use, and C++ makes that
    // first construction thread-safe.
    static const SnapshotLayout& instance()
    {
        static const SnapshotLayout layout;
        return layout;
    }
};

} // namespace

QString TmeuPhotosData::fieldName(Field field)
{
    return QLatin1String(snapshotFieldNames[size_t(field)]);
}

TmeuPhotosData::TmeuPhotosData(const Table& photos) : m_values(photos.currentRecordValues())
{
    checkLayout(photos.recordLayout(), photos.name());
}

void TmeuPhotosData::checkLayout(const RecordLayout& layout, const QString& tableName)
{
    // Only the slot counts are compared; the field names are not checked.
    if (layout.slotCount() != SnapshotLayout::instance().record.slotCount())
        throw TableError(QStringLiteral("%1 is not a contacts table.").arg(tableName));
}

QVariant TmeuPhotosData::value(Field field) const
{
    const SnapshotLayout& layout = SnapshotLayout::instance();
    return m_values.value(layout.record, layout.slotOfField[size_t(field)]);
}

QStringView TmeuPhotosData::text(Field field) const
{
    const SnapshotLayout& layout = SnapshotLayout::instance();
    const int slot = layout.slotOfField[size_t(field)];
    // A number slot yields an empty view rather than its bytes read as text.
    return layout.record.slot(slot).text ? m_values.text(layout.record, slot) : QStringView();
}

double TmeuPhotosData::number(Field field) const
{
    const SnapshotLayout& layout = SnapshotLayout::instance();
    const int slot = layout.slotOfField[size_t(field)];
    return layout.record.slot(slot).text ? 0 : m_values.real(layout.record, slot);
}

bool TmeuPhotosData::hasPicture() const
{
    const SnapshotLayout& layout = SnapshotLayout::instance();
    // The Thumbnail slot holds the blob's size as an integer, so a size of 0 reads as no picture.
    return m_values.integer(layout.record, layout.thumbnailSlot) > 0; // the blob's size
}

Contact TmeuPhotosData::toContact() const
{
    // Pairs each text field with the Contact member it fills, so one loop copies all of them.
    static const std::pair<Field, QString Contact::*> texts[] = {
        {Name, &Contact::name},
        {NameOriginal, &Contact::nameOriginal},
        {Extension, &Contact::pictureExtension},
        {Address1, &Contact::address1},
        {Address2, &Contact::address2},
        {City, &Contact::city},
        {StateProvince, &Contact::stateProvince},
        {ZipCode, &Contact::zipCode},
        {CountryRegion, &Contact::countryRegion},
        {PhoneHome, &Contact::phoneHome},
        {PhoneWork, &Contact::phoneWork},
        {PhoneMobile, &Contact::phoneMobile},
        {PhoneIP, &Contact::phoneIp},
        {EmailAddress, &Contact::emailAddress},
        {EmailAddressWork, &Contact::emailAddressWork},
        {WebPageURL, &Contact::webPageUrl},
        {Fax, &Contact::fax},
        {Company, &Contact::company},
        {Pager, &Contact::pager},
        {UID, &Contact::uid},
        {Code, &Contact::code},
        {Gender, &Contact::gender},
        {Treatment, &Contact::treatment},
    };
    // The whole-number fields fill optional members, which stay empty when the stored value is
    // null.
    static const std::pair<Field, std::optional<qint64> Contact::*> numbers[] = {
        {Number, &Contact::number},
        {ExtraInt1, &Contact::extraInt1},
        {ExtraInt2, &Contact::extraInt2},
    };
    Contact contact;
    for (const auto& [field, member] : texts)
        contact.*member = text(field).toString();
    for (const auto& [field, member] : numbers)
        if (const QVariant stored = value(field); !stored.isNull())
            contact.*member = stored.toLongLong();
    // Date and ModificationTime are stored as day numbers. DayNumber turns them into a date and a
    // date-time, and a null leaves the member unset.
    if (const QVariant date = value(Date); !date.isNull())
        contact.date = DayNumber::toDate(date.toDouble());
    if (const QVariant time = value(ModificationTime); !time.isNull())
        contact.modificationTime = DayNumber::toDateTime(time.toDouble());
    return contact;
}

bool ContactSnapshotIndex::placedByKey(qint64 ordem) const
{
    // With 1000 contacts, keys 0 to 6096 go in the vector and 6097 goes into the hash. A negative
    // key always goes into the hash.
    return ordem >= 0 && ordem <= 2 * qint64(m_count) + 4096;
}

const TmeuPhotosData* ContactSnapshotIndex::find(qint64 ordem) const
{
    // The vector is tried first. An empty place there falls through to the hash, which holds the
    // far keys and any empty snapshot.
    if (ordem >= 0 && ordem < qint64(m_byKey.size()) && !m_byKey[size_t(ordem)].isEmpty())
        return &m_byKey[size_t(ordem)];
    const auto found = m_far.constFind(ordem);
    return found == m_far.cend() ? nullptr : &found.value();
}

void ContactSnapshotIndex::insert(qint64 ordem, const TmeuPhotosData& snapshot)
{
    const bool inVector = ordem >= 0 && ordem < qint64(m_byKey.size());
    // An empty snapshot would read as no snapshot in the vector: it is kept in the hash.
    if (snapshot.isEmpty() || (!inVector && !placedByKey(ordem))) {
        // A key that moves from the vector to the hash is uncounted here first, so the hash's
        // growth below counts it once.
        if (inVector && !m_byKey[size_t(ordem)].isEmpty()) {
            m_byKey[size_t(ordem)] = TmeuPhotosData();
            --m_count;
        }
        const auto before = m_far.size();
        m_far.insert(ordem, snapshot);
        // The count grows only if the hash gained a key; replacing a snapshot already there adds
        // 0.
        m_count += int(m_far.size() - before);
        return;
    }
    if (!inVector) {
        // Capacity at least doubles, so keys handed out in sequence cost amortised constant time.
        // The resize fills any gap with empty snapshots.
        if (size_t(ordem) >= m_byKey.capacity())
            m_byKey.reserve(std::max(size_t(ordem) + 1, m_byKey.capacity() * 2));
        m_byKey.resize(size_t(ordem) + 1);
    }
    TmeuPhotosData& place = m_byKey[size_t(ordem)];
    // An empty place means the key is new to the vector, so it is counted unless it came from the
    // hash. Replacing a stored snapshot leaves the count unchanged.
    if (place.isEmpty())
        m_count += m_far.remove(ordem) ? 0 : 1; // a key the hash held moves here
    place = snapshot;
}

void ContactSnapshotIndex::clear()
{
    m_byKey.clear();
    m_far.clear();
    m_count = 0;
}

bool OriginalNameIndex::hasEntry(const QString& nameOriginal, qint64 ordem) const
{
    const auto found = m_keys.constFind(nameOriginal);
    return found != m_keys.cend() &&
           std::binary_search(found.value().begin(), found.value().end(), ordem);
}

QList<TmeuStringTobject> OriginalNameIndex::entries(const QString& nameOriginal) const
{
    QList<TmeuStringTobject> result;
    // Keys come out ascending. A name never added gives an empty list, because QHash::value
    // returns an empty vector for it.
    for (qint64 ordem : m_keys.value(nameOriginal))
        result.append(TmeuStringTobject{QString::number(ordem), 0, {}});
    return result;
}

void OriginalNameIndex::add(const QString& nameOriginal, qint64 ordem)
{
    Keys& keys = m_keys[nameOriginal];
    // upper_bound places the key after any equal ones, so add keeps duplicates and counts each
    // one; addOnce refuses them.
    keys.insert(std::upper_bound(keys.begin(), keys.end(), ordem), ordem);
    ++m_count;
}

void OriginalNameIndex::addOnce(const QString& nameOriginal, qint64 ordem)
{
    Keys& keys = m_keys[nameOriginal]; // one look-up, where a check and an add would take two
    const auto at = std::lower_bound(keys.begin(), keys.end(), ordem);
    if (at != keys.end() && *at == ordem)
        return;
    keys.insert(at, ordem);
    ++m_count;
}

bool OriginalNameIndex::removeEntry(const QString& nameOriginal, qint64 ordem)
{
    const auto found = m_keys.find(nameOriginal);
    if (found == m_keys.end())
        return false;
    Keys& keys = found.value();
    const auto at = std::lower_bound(keys.begin(), keys.end(), ordem);
    if (at == keys.end() || *at != ordem)
        return false;
    keys.erase(at);
    // A name left with no keys is erased, so contains() stops answering true for it.
    if (keys.empty())
        m_keys.erase(found);
    --m_count;
    return true;
}

void OriginalNameIndex::clear()
{
    m_keys.clear();
    m_count = 0;
}

void ContactSnapshots::RefreshSnapshot(const Table& photos)
{
    const qint64 ordem = photos.asInteger(ContactField::Ordem);
    // Throws TableError for a table that is not a contacts table, before either index is touched.
    const TmeuPhotosData snapshot(photos);
    const QStringView nameOriginal = snapshot.text(TmeuPhotosData::NameOriginal);
    // A contact whose origin changed is no longer found under the old one.
    if (const TmeuPhotosData* before = contactSnapshotIndex.find(ordem)) {
        // The old snapshot is read before insert replaces it, since otherwise its NameOriginal
        // would be lost. For example, contact 7 moving from "A" to "B" loses its entry under "A"
        // and gains one under "B". With an unchanged name, addOnce finds the existing entry.
        const QStringView previous = before->text(TmeuPhotosData::NameOriginal);
        if (previous != nameOriginal)
            originalNameIndex.removeEntry(previous.toString(), ordem);
    }
    originalNameIndex.addOnce(nameOriginal.toString(), ordem);
    contactSnapshotIndex.insert(ordem, snapshot);
}

void ContactSnapshots::RebuildSnapshots(Table& photos, const Visit& visit)
{
    try {
        if (!photos.isActive())
            photos.open();
        RebuildSnapshots(photos.storedRows(), visit);
    } catch (const TableError& error) {
        contactSnapshotIndex.clear();
        originalNameIndex.clear();
        qCWarning(lcStore) << "The contact snapshots could not be rebuilt:" << error.message();
    }
}

void ContactSnapshots::RebuildSnapshots(const StoredRows& photos, const Visit& visit)
{
    // The layout is checked before anything is cleared, so a wrong table throws with both indexes
    // left as they were.
    TmeuPhotosData::checkLayout(photos.layout, ContactTables::PhotosFile);
    contactSnapshotIndex.clear();
    contactSnapshotIndex.reserve(int(photos.size()));
    originalNameIndex.clear();
    originalNameIndex.reserve(int(photos.size()));
    for (size_t row = 0; row < photos.size(); ++row) {
        const TmeuPhotosData snapshot(photos.values[row]);
        if (visit)
            visit(snapshot);
        // addOnce keeps a row key from being entered twice under the same name.
        originalNameIndex.addOnce(snapshot.text(TmeuPhotosData::NameOriginal).toString(),
                                  photos.keys[row]);
        contactSnapshotIndex.insert(photos.keys[row], snapshot);
    }
}

// Rebuilds the snapshot index alone; the original-name index is left as it is.
void ContactSnapshotIndex::rebuild(const StoredRows& photos)
{
    TmeuPhotosData::checkLayout(photos.layout, ContactTables::PhotosFile);
    clear();
    reserve(int(photos.size()));
    for (size_t row = 0; row < photos.size(); ++row)
        insert(photos.keys[row], TmeuPhotosData(photos.values[row]));
}

void ContactSnapshots::fillComputedFields(Table& namesGroups) const
{
    static const std::array<QString, TmeuPhotosData::FieldCount> targets = [] {
        std::array<QString, TmeuPhotosData::FieldCount> names;
        for (int f = 0; f < TmeuPhotosData::FieldCount; ++f)
            names[size_t(f)] = computedFieldName(TmeuPhotosData::Field(f));
        return names;
    }();
    const TmeuPhotosData* snapshot =
        contactSnapshotIndex.find(namesGroups.asInteger(QStringLiteral("OrderPhotos")));
    // A row whose OrderPhotos key has no snapshot returns without setting any field.
    if (!snapshot)
        return;
    for (int f = 0; f < TmeuPhotosData::FieldCount; ++f)
        namesGroups.setValue(targets[size_t(f)], snapshot->value(TmeuPhotosData::Field(f)));
}
