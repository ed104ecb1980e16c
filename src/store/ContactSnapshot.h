#pragma once

#include "Contact.h"
#include "RecordValues.h"
#include "Table.h"
#include "TmeuStringTobject.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// The columns of one contact that the membership table shows, as they were when the contact
// was last refreshed. No pictures, no notes, no name parts.
class TmeuPhotosData {
public:
    enum Field {
        Name, NameOriginal, Extension, Date, ExtraInt1, ExtraInt2, Address1, Address2, City,
        StateProvince, ZipCode, CountryRegion, PhoneHome, PhoneWork, PhoneMobile, PhoneIP,
        EmailAddress, EmailAddressWork, WebPageURL, Fax, Company, Pager, UID, Number, Code,
        Gender, Treatment, ModificationTime, FieldCount
    };
    static QString fieldName(Field field);

    TmeuPhotosData() = default;
    // Takes the snapshot fields of the contacts table's current row.
    explicit TmeuPhotosData(const Table& photos);
    // Takes the snapshot fields of a contacts row's packed values.
    explicit TmeuPhotosData(RecordValues values) : m_values(std::move(values)) {}
    // Raises TableError unless rows of this layout are contacts rows.
    static void checkLayout(const RecordLayout& layout, const QString& tableName);

    QVariant value(Field field) const;
    QStringView text(Field field) const; // empty for number fields
    double number(Field field) const;    // 0 for text fields
    // Whether the contact had a picture (`Thumbnail` not empty).
    bool hasPicture() const;
    // Whether it holds no contact at all, as a default-made snapshot.
    bool isEmpty() const { return m_values.isEmpty(); }
    // The snapshot's fields as a contact; the key, pictures, notes, name parts, nickname and
    // directory are left empty.
    Contact toContact() const;

private:
    RecordValues m_values; // shares the row's packed values
};

// Snapshots by contact key (`Ordem`); a key holds one snapshot. What find() answers stays
// valid until the next insert.
class ContactSnapshotIndex {
public:
    const TmeuPhotosData* find(qint64 ordem) const;
    void insert(qint64 ordem, const TmeuPhotosData& snapshot);
    void clear();
    void reserve(int count) { m_byKey.reserve(size_t(count) + 1); }
    int count() const { return m_count; }
    // Empties the index and takes every contact of the rows.
    void rebuild(const StoredRows& photos);

private:
    bool placedByKey(qint64 ordem) const;

    // The table hands out keys in sequence, so nearly every key is a place in a vector: a
    // million look-ups while the index is built cost no hashing. A key far beyond the count
    // of contacts goes into the hash instead.
    std::vector<TmeuPhotosData> m_byKey; // empty snapshots where no contact has the key
    QHash<qint64, TmeuPhotosData> m_far;
    int m_count = 0;
};

// Contacts by their origin text (`NameOriginal`); two contacts may share one, each with its
// own entry whose first text is the contact's `Ordem` in decimal.
class OriginalNameIndex {
public:
    bool contains(const QString& nameOriginal) const { return m_keys.contains(nameOriginal); }
    bool hasEntry(const QString& nameOriginal, qint64 ordem) const;
    QList<TmeuStringTobject> entries(const QString& nameOriginal) const;
    void add(const QString& nameOriginal, qint64 ordem);
    // Adds the entry unless it is there already.
    void addOnce(const QString& nameOriginal, qint64 ordem);
    // Removes the entry of this contact under that name; answers whether there was one.
    bool removeEntry(const QString& nameOriginal, qint64 ordem);
    void clear();
    void reserve(int names) { m_keys.reserve(names); }
    int count() const { return m_count; }

private:
    using Keys = std::vector<qint64>;
    QHash<QString, Keys> m_keys; // each name's contact keys, ascending
    int m_count = 0;
};

// Both indexes over the contacts, kept current from the contacts table.
class ContactSnapshots {
public:
    ContactSnapshotIndex contactSnapshotIndex;
    OriginalNameIndex originalNameIndex;

    // Updates both indexes for the contacts table's current row.
    void RefreshSnapshot(const Table& photos);
    // Empties both indexes and takes every contact of the table, or of its rows taken
    // before, in their order. `visit` sees each contact's snapshot first. A table that cannot
    // be read leaves the indexes empty, logged.
    using Visit = std::function<void(const TmeuPhotosData&)>;
    void RebuildSnapshots(Table& photos, const Visit& visit = {});
    void RebuildSnapshots(const StoredRows& photos, const Visit& visit = {});
    // Fills the membership row's computed fields from its contact's snapshot; empty when the
    // contact has none. Install as the membership table's computed-fields hook.
    void fillComputedFields(Table& namesGroups) const;
};
