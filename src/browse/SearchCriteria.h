#pragma once

#include "SearchIndex.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the Search page and the group box ask of the visible rows.
struct SearchCriteria {
    enum class PhotoMode { All, WithPhotos, WithoutPhotos };
    enum class DateMode { None, ThisDate, UntilThisDate, FromThisDate, BetweenDates };
    enum class LinkMode { AllTogether, AtLeastOne };

    // Group view ("Show selected group") and the group box's text.
    bool groupView = false;
    QString groupText;
    // Search view ("Apply all the search criteria"); ignored in group view.
    bool searchView = false;

    QString name, code, phone, fax, pager, email, company, zipCode, street, city, state, region;
    PhotoMode photos = PhotoMode::All;
    QString FolderSelection;    // "*path*" for every selected folder
    QString TreatmentSelection; // selected treatments, concatenated
    QString GenderSelection;    // selected genders, concatenated
    DateMode dateMode = DateMode::None;
    qint64 firstDay = 0;  // day numbers of the two calendars
    qint64 secondDay = 0;
    int selectedPeople = 0;
    LinkMode linkMode = LinkMode::AllTogether;
    QHash<qint32, int> LinkMatches; // contact key -> link rows to selected people
};

// What the text criteria of a search matched, kept so that the next search, which as the user
// types mostly asks for a longer text, need look only at the contacts that matched before.
struct TextMatches {
    bool valid = false;
    quint64 generation = 0;                                     // of the folded contacts
    int slotCount = 0;                                          // the slots there were
    std::array<std::string, FoldedContacts::TextCount> needles; // folded; empty when not asked
    std::vector<int> matching; // slots, ascending: those where every needle was found
};

// The criteria prepared once per search: texts folded, empty ones dropped. Some depend on the
// contact alone (its texts, picture, treatment, gender and date), the others on the membership
// row (its folder, the group shown, the links of its contact).
class CompiledCriteria {
public:
    CompiledCriteria(const SearchCriteria& criteria, const FoldedContacts& contacts);
    // Settles the criteria of the contact alone for every contact at once, for a search that is
    // about to ask about every row; without it each row's contact is judged as the row is asked
    // about. Each text is looked for over its whole column, or, where every text holds what it
    // held at the last search and more, only among the contacts that search matched; `last`
    // then takes what this search matched.
    void settleContactCriteria(TextMatches& last);
    // After settleContactCriteria(): whether every contact passes the criteria of the contact
    // alone, and if not, the slots of those that do, in ascending order.
    bool everyContactPasses() const { return m_everyContact; }
    const std::vector<int>& passingContacts() const { return m_passing; }
    // The same by slot, for a search that asks about every row: empty when every contact passes.
    std::vector<std::uint8_t> contactVerdicts() const;
    // Whether a row whose contact passes may still be refused for itself.
    bool judgesRows() const { return m_judgesRows; }
    // The criteria of the row itself.
    bool acceptsRow(const valoresDeTabelas& entry) const;
    // Every criterion.
    bool accepts(const valoresDeTabelas& entry) const;

private:
    bool judgesContacts() const;
    bool acceptsContact(int contact) const;
    // The criteria of the contact alone but its texts.
    bool acceptsContactBesidesTexts(int contact) const;
    void matchTextsOnAllContacts();
    // Narrows what the last search matched; false when this search may match more.
    bool narrowLastMatches(TextMatches& last);
    bool acceptsInGroupView(const valoresDeTabelas& entry) const;
    bool MatchesDate(qint64 day) const;
    bool MatchesLinks(qint32 orderPhotos) const;

    const SearchCriteria& m_criteria;
    const FoldedContacts& m_contacts;
    QString m_groupPrefix, m_onlineGroupPrefix;
    std::vector<std::pair<int, std::string>> m_texts; // folded field -> folded needle
    std::string m_treatments, m_genders;
    QSet<QString> m_folders;
    bool m_judgesRows = false;
    bool m_settled = false;
    bool m_everyContact = true;
    std::vector<int> m_passing; // once settled
};
