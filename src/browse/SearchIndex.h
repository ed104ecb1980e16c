#pragma once

#include "FoldedColumnScan.h"
#include "SortedStringList.h"

#include <QString>
#include <QStringView>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class TmeuPhotosData;

// Contacts' values as the search compares them: texts folded a to z (in the bytes of
// foldedBytes()), dates in whole days and whether each has a picture. Kept column by column,
// so a search over one field reads one contiguous block of text. Slots are only ever added
// until the whole is cleared; a contact saved again gets a new slot.
class FoldedContacts {
public:
    enum Text {
        Name, Treatment, Code, Company, NameOriginal, Phones, Fax, Pager, Email, Gender,
        ZipCode, Street, City, StateProvince, CountryRegion, TextCount
    };

    FoldedContacts() { clear(); }
    // Adds a contact (no snapshot gives empty values) and answers its slot.
    int add(const TmeuPhotosData* snapshot);
    // Whether the slot holds what adding the contact would hold.
    bool holdsAsFolded(int slot, const TmeuPhotosData* snapshot) const;
    // Adds the contacts in this order, their columns filled side by side on the cores.
    void addAll(const std::vector<const TmeuPhotosData*>& snapshots);
    void clear();
    void reserve(int contacts);
    std::string_view text(int slot, Text which) const { return column(which).slotText(slot); }
    // The whole column, for searching every contact at once.
    FoldedColumnView column(Text which) const
    {
        const Column& column = m_columns[which];
        return {column.text.data(), column.ends.data(), int(column.ends.size())};
    }
    int count() const { return int(m_dates.size()); }
    qint64 date(int slot) const { return m_dates[size_t(slot)]; }
    bool hasPicture(int slot) const { return m_pictures[size_t(slot)]; }
    // Changes whenever slots stop meaning what they meant, so that what was learnt about them
    // can be told apart from what holds now.
    quint64 generation() const { return m_generation; }

private:
    struct Column {
        std::string text; // followed by FoldedColumnView::ScanPadding bytes of padding
        std::vector<quint32> ends;
    };
    template <typename Field, typename Separator>
    static void visitText(Text which, const TmeuPhotosData* snapshot, Field&& field,
                          Separator&& separator);
    static void appendText(std::string& text, Text which, const TmeuPhotosData* snapshot);
    void reserveTexts(const std::vector<const TmeuPhotosData*>& snapshots, int firstColumn,
                      int endColumn);
    void appendTexts(const TmeuPhotosData* snapshot, int firstColumn, int endColumn);
    void appendOthers(const TmeuPhotosData* snapshot);

    std::array<Column, TextCount> m_columns;
    std::vector<qint64> m_dates;
    std::vector<bool> m_pictures;
    quint64 m_generation = 0;
};

// One entry of the search index: a membership row with its contact's values.
struct valoresDeTabelas {
    qint32 Order = 0;
    qint32 OrderPhotos = 0;
    QString Group;
    QString Name; // the contact's name as the membership row shows it
    int contact = -1; // slot in the index's folded contacts
};

// The value lists that feed the Search page and the group combo.
struct SearchLists {
    SortedStringList FolderSet{SortedStringList::Duplicates::Ignore};
    SortedStringList MembershipKeys{SortedStringList::Duplicates::Keep};
    SortedStringList GroupNames{SortedStringList::Duplicates::Ignore};
    SortedStringList TreatmentValues{SortedStringList::Duplicates::Ignore};
    SortedStringList GenderValues{SortedStringList::Duplicates::Ignore};
};

// The text a membership row adds to `MembershipKeys`: contact key, a space, group and name.
QString membershipKey(qint32 orderPhotos, const QString& group, const QString& name);

// An entry's keys alone, kept beside the entries so that a search over every row reads a
// dozen bytes a row.
struct EntryKeys {
    qint32 Order = 0;
    qint32 OrderPhotos = 0;
    qint32 contact = -1;
};

// The flat array the search scans: one entry per membership row, grown 5000 entries at a time.
class SearchIndex {
public:
    static constexpr int GrowthStep = 5000;

    int SearchIndexCount() const { return int(m_entries.size()); }
    const valoresDeTabelas& at(int index) const { return m_entries[size_t(index)]; }
    const std::vector<valoresDeTabelas>& entries() const { return m_entries; }
    const std::vector<EntryKeys>& keys() const { return m_keys; }
    FoldedContacts& contacts() { return m_contacts; }
    const FoldedContacts& contacts() const { return m_contacts; }
    qint32 maxOrderPhotos() const { return m_maxOrderPhotos; }
    qint32 maxOrder() const { return m_maxOrder; }
    // Changes whenever an entry is added, rewritten or removed.
    quint64 version() const { return m_version; }

    void clear();
    // Room for that many entries at once, for a build that knows how many are coming.
    void reserve(int count)
    {
        m_entries.reserve(size_t(count));
        m_keys.reserve(size_t(count));
        m_contacts.reserve(count);
    }
    void append(valoresDeTabelas entry);
    // The first entry with this `Order`, or -1.
    int findOrder(qint32 order) const;
    void replace(int index, valoresDeTabelas entry);
    void removeAt(int index)
    {
        ++m_version;
        m_entries.erase(m_entries.begin() + index);
        m_keys.erase(m_keys.begin() + index);
    }

private:
    std::vector<valoresDeTabelas> m_entries;
    std::vector<EntryKeys> m_keys; // the same rows' keys
    FoldedContacts m_contacts;
    qint32 m_maxOrderPhotos = 0;
    qint32 m_maxOrder = 0;
    quint64 m_version = 0;
};
