/*
 * Compiles the search criteria against the folded contact texts and judges membership rows with
 * them. Criteria of the contact alone can be settled for every contact at once by scanning whole
 * text columns, reusing the previous search's matches when every text only grew; the result is an
 * ascending slot list searched by binary search. Row criteria (folder, group view, links) are
 * checked per row. Group view overrides the search criteria, and with neither view on every row
 * passes.
 */
#include "SearchCriteria.h"
#include "SearchIndex.h"
#include "TextFold.h"

#include <algorithm>
#include <numeric>

namespace {

// Plain substring search; both sides are already folded.
bool contains(std::string_view haystack, std::string_view needle)
{
    // An empty needle is found in any text, so callers that look up a contact's value in a
    // selection refuse empty values first.
    return haystack.find(needle) != std::string_view::npos;
}

} // namespace

CompiledCriteria::CompiledCriteria(const SearchCriteria& criteria, const FoldedContacts& contacts)
    : m_criteria(criteria), m_contacts(contacts)
{
    // Two prefixes let a group match both as "GROUP:\" plus its text and as the bare text, each
    // with a trailing backslash so that "Family" does not take "Family2".
    m_groupPrefix = QStringLiteral("GROUP:\\") + criteria.groupText + QLatin1Char('\\');
    m_onlineGroupPrefix = criteria.groupText + QLatin1Char('\\');
    const std::pair<FoldedContacts::Text, const QString*> texts[] = {
        {FoldedContacts::Name, &criteria.name},
        {FoldedContacts::Code, &criteria.code},
        {FoldedContacts::Phones, &criteria.phone},
        {FoldedContacts::Fax, &criteria.fax},
        {FoldedContacts::Pager, &criteria.pager},
        {FoldedContacts::Email, &criteria.email},
        {FoldedContacts::Company, &criteria.company},
        {FoldedContacts::ZipCode, &criteria.zipCode},
        {FoldedContacts::Street, &criteria.street},
        {FoldedContacts::City, &criteria.city},
        {FoldedContacts::StateProvince, &criteria.state},
        {FoldedContacts::CountryRegion, &criteria.region}};
    // Empty text criteria are dropped here, so m_texts holds only those that restrict.
    for (const auto& [field, text] : texts)
        if (!text->isEmpty())
            m_texts.emplace_back(field, foldedBytes(*text));
    m_treatments = foldedBytes(criteria.TreatmentSelection);
    m_genders = unfoldedBytes(criteria.GenderSelection);
    // Each selected folder is enclosed in asterisks; a row matches one of them as a whole
    // path. Looking for "*" + group + "*" in the text would let the empty folder match the
    // "**" between any two selected folders.
    const QString& folders = criteria.FolderSelection;
    // e.g. "*A**B\C*" loses its outer asterisks to "A**B\C" and splits into "A" and "B\C".
    if (folders.size() >= 2)
        for (const QString& folder : folders.mid(1, folders.size() - 2).split(QStringLiteral("**")))
            m_folders.insert(folder);
    // Rows need their own verdict in group view, or in search view when folders or people are
    // selected.
    m_judgesRows = criteria.groupView ||
                   (criteria.searchView &&
                    (!criteria.FolderSelection.isEmpty() || criteria.selectedPeople != 0));
}

bool CompiledCriteria::judgesContacts() const
{
    const SearchCriteria& c = m_criteria;
    // Contact criteria apply only in search view outside group view; accepts() ignores them
    // otherwise.
    return c.searchView && !c.groupView &&
           (!m_texts.empty() || c.photos != SearchCriteria::PhotoMode::All ||
            !m_treatments.empty() || !m_genders.empty() ||
            c.dateMode != SearchCriteria::DateMode::None);
}

void CompiledCriteria::settleContactCriteria(TextMatches& last)
{
    m_settled = true;
    m_everyContact = !judgesContacts();
    if (m_everyContact)
        return;
    const int slotCount = m_contacts.count();
    if (m_texts.empty()) {
        // With no text criterion every slot starts as passing, in ascending order.
        m_passing.resize(size_t(slotCount));
        std::iota(m_passing.begin(), m_passing.end(), 0);
    } else {
        if (!narrowLastMatches(last))
            matchTextsOnAllContacts();
        last.valid = true;
        last.generation = m_contacts.generation();
        last.slotCount = slotCount;
        // Every needle is cleared first so fields not asked this time are stored empty, which any
        // later needle contains.
        for (std::string& needle : last.needles)
            needle.clear();
        for (const auto& [field, needle] : m_texts)
            last.needles[size_t(field)] = needle;
        // The matches are stored before the photo, treatment, gender and date criteria thin them,
        // so the next search can narrow the text matches even when those criteria change.
        last.matching = m_passing;
    }
    const SearchCriteria& c = m_criteria;
    // remove_if keeps the order, so m_passing stays ascending for acceptsContact's binary search.
    if (c.photos != SearchCriteria::PhotoMode::All || !m_treatments.empty() || !m_genders.empty() ||
        c.dateMode != SearchCriteria::DateMode::None)
        m_passing.erase(
            std::remove_if(m_passing.begin(), m_passing.end(),
                           [this](int slot) { return !acceptsContactBesidesTexts(slot); }),
            m_passing.end());
}

std::vector<std::uint8_t> CompiledCriteria::contactVerdicts() const
{
    std::vector<std::uint8_t> verdicts;
    if (m_everyContact)
        return verdicts;
    // One byte per slot: 1 where the contact passes, 0 elsewhere.
    verdicts.assign(size_t(m_contacts.count()), 0);
    for (int slot : m_passing)
        verdicts[size_t(slot)] = 1;
    return verdicts;
}

void CompiledCriteria::matchTextsOnAllContacts()
{
    // The longest text first: it leaves the fewest contacts for the others to look at.
    std::vector<std::pair<int, std::string>> texts = m_texts;
    // stable_sort keeps equally long texts in their listed order.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return a.second.size() > b.second.size();
    });
    // Needs at least one text; settleContactCriteria calls this only then.
    m_passing = slotsHolding(m_contacts.column(FoldedContacts::Text(texts.front().first)),
                             texts.front().second);
    for (size_t t = 1; t < texts.size(); ++t)
        keepSlotsHolding(m_contacts.column(FoldedContacts::Text(texts[t].first)), texts[t].second,
                         m_passing);
}

bool CompiledCriteria::narrowLastMatches(TextMatches& last)
{
    // A changed generation or fewer slots than before means the stored slots may no longer name
    // the same contacts.
    if (!last.valid || last.generation != m_contacts.generation() ||
        last.slotCount > m_contacts.count())
        return false;
    // e.g. last "ann", now "anne": "anne" holds "ann", so narrowing goes on; now "an", or a field
    // dropped (empty now, "ann" before), fails and the columns are searched anew. A field not
    // asked before stored an empty needle, which every needle holds.
    std::array<std::string_view, FoldedContacts::TextCount> needles{};
    for (const auto& [field, needle] : m_texts)
        needles[size_t(field)] = needle;
    // A contact whose text holds the longer needle holds the shorter one inside it too.
    for (size_t field = 0; field < needles.size(); ++field)
        if (needles[field].find(last.needles[field]) == std::string_view::npos)
            return false;
    m_passing = std::move(last.matching);
    // The list has been moved out, so the stored matches stay invalid until settleContactCriteria
    // fills them again.
    last.valid = false;
    // Needles that did not change already matched these slots; only changed ones are looked for.
    for (const auto& [field, needle] : m_texts)
        if (needle != last.needles[size_t(field)])
            keepSlotsHolding(m_contacts.column(FoldedContacts::Text(field)), needle, m_passing);
    // Contacts saved since then are looked at in full.
    for (int slot = last.slotCount; slot < m_contacts.count(); ++slot) {
        // Slots appended here all lie past the narrowed ones, so the list stays ascending.
        bool holds = true;
        for (const auto& [field, needle] : m_texts)
            holds =
                holds && slotHolds(m_contacts.column(FoldedContacts::Text(field)), slot, needle);
        if (holds)
            m_passing.push_back(slot);
    }
    return true;
}

bool CompiledCriteria::accepts(const valoresDeTabelas& entry) const
{
    if (m_criteria.groupView)
        return acceptsInGroupView(entry);
    if (!m_criteria.searchView)
        return true;
    return acceptsContact(entry.contact) && acceptsRow(entry);
}

bool CompiledCriteria::acceptsRow(const valoresDeTabelas& entry) const
{
    if (m_criteria.groupView)
        return acceptsInGroupView(entry);
    if (!m_criteria.searchView)
        return true;
    if (!m_criteria.FolderSelection.isEmpty() && !m_folders.contains(entry.Group))
        return false;
    return MatchesLinks(entry.OrderPhotos);
}

bool CompiledCriteria::acceptsInGroupView(const valoresDeTabelas& entry) const
{
    // A group shows its own rows and those of the groups nested below it.
    const QString group = entry.Group + QLatin1Char('\\');
    // e.g. group text "Family": row "GROUP:\Family\Cousins" becomes "GROUP:\Family\Cousins\" and
    // starts with "GROUP:\Family\"; row "Family2" gives "Family2\", which starts with neither.
    return group.startsWith(m_groupPrefix) || group.startsWith(m_onlineGroupPrefix);
}

bool CompiledCriteria::acceptsContact(int contact) const
{
    // Once settled, a binary search on the ascending passing list; before that, each text is
    // looked for in this contact alone.
    if (m_settled)
        return m_everyContact || std::binary_search(m_passing.begin(), m_passing.end(), contact);
    for (const auto& [field, needle] : m_texts)
        if (!contains(m_contacts.text(contact, FoldedContacts::Text(field)), needle))
            return false;
    return acceptsContactBesidesTexts(contact);
}

bool CompiledCriteria::acceptsContactBesidesTexts(int contact) const
{
    const bool hasPicture = m_contacts.hasPicture(contact);
    if (m_criteria.photos == SearchCriteria::PhotoMode::WithPhotos && !hasPicture)
        return false;
    if (m_criteria.photos == SearchCriteria::PhotoMode::WithoutPhotos && hasPicture)
        return false;
    if (!m_treatments.empty()) {
        const std::string_view treatment = m_contacts.text(contact, FoldedContacts::Treatment);
        // The contact's treatment must occur within the concatenated selection; an empty one would
        // occur in any, so it is refused. Genders below follow the same rule.
        if (treatment.empty() || !contains(m_treatments, treatment))
            return false;
    }
    if (!m_genders.empty()) {
        const std::string_view gender = m_contacts.text(contact, FoldedContacts::Gender);
        if (gender.empty() || !contains(m_genders, gender))
            return false;
    }
    return MatchesDate(m_contacts.date(contact));
}

bool CompiledCriteria::MatchesDate(qint64 day) const
{
    const qint64 first = m_criteria.firstDay, second = m_criteria.secondDay;
    switch (m_criteria.dateMode) {
    case SearchCriteria::DateMode::None: return true;
    case SearchCriteria::DateMode::ThisDate: return day == first;
    case SearchCriteria::DateMode::UntilThisDate: return day <= first;
    case SearchCriteria::DateMode::FromThisDate: return day >= first;
    // Bounds are inclusive; with the first day after the second, nothing matches.
    case SearchCriteria::DateMode::BetweenDates: return first <= day && day <= second;
    }
    // Reached only for a value outside the enum.
    return true;
}

bool CompiledCriteria::MatchesLinks(qint32 orderPhotos) const
{
    if (m_criteria.selectedPeople == 0)
        return true;
    // A contact with no link to any selected person is refused in either mode.
    const auto found = m_criteria.LinkMatches.constFind(orderPhotos);
    if (found == m_criteria.LinkMatches.cend())
        return false;
    // LinkMatches counts each contact's links to selected people: AtLeastOne takes any contact
    // listed, AllTogether needs the count to equal the selection, e.g. 3 selected and 2 linked is
    // refused.
    return m_criteria.linkMode == SearchCriteria::LinkMode::AtLeastOne ||
           found.value() == m_criteria.selectedPeople;
}
