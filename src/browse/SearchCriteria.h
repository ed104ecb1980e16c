#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class FoldedContacts;
struct valoresDeTabelas;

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

// The criteria prepared once per search: texts folded, empty ones dropped. Some depend on the
// contact alone (its texts, picture, treatment, gender and date), the others on the membership
// row (its folder, the group shown, the links of its contact).
class CompiledCriteria {
public:
    CompiledCriteria(const SearchCriteria& criteria, const FoldedContacts& contacts);
    // Settles the criteria of the contact alone for every contact at once, each text over its
    // whole column, for a search that is about to ask about every row; without it each row's
    // contact is judged as the row is asked about.
    void settleContactCriteria();
    // After settleContactCriteria(): by contact slot, whether the contact passes the criteria
    // of the contact alone; empty when every contact does.
    const std::vector<std::uint8_t>& contactVerdicts() const { return m_contactVerdicts; }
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
    bool acceptsInGroupView(const valoresDeTabelas& entry) const;
    bool MatchesDate(qint64 day) const;
    bool MatchesLinks(qint32 orderPhotos) const;

    const SearchCriteria& m_criteria;
    const FoldedContacts& m_contacts;
    QString m_groupPrefix, m_onlineGroupPrefix;
    std::vector<std::pair<int, std::u16string>> m_texts; // folded field -> folded needle
    QString m_treatments;
    QSet<QString> m_folders;
    bool m_judgesRows = false;
    bool m_settled = false;
    std::vector<std::uint8_t> m_contactVerdicts; // by contact slot, once settled
};
