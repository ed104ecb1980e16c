#include "SearchCriteria.h"
#include "SearchIndex.h"
#include "TextFold.h"

namespace {

// Plain substring search; both sides are already folded.
bool contains(QStringView haystack, const std::u16string& needle)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(haystack.utf16()),
                                   size_t(haystack.size()));
    return text.find(needle) != std::u16string_view::npos;
}

} // namespace

CompiledCriteria::CompiledCriteria(const SearchCriteria& criteria, const FoldedContacts& contacts)
    : m_criteria(criteria), m_contacts(contacts)
{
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
    for (const auto& [field, text] : texts)
        if (!text->isEmpty())
            m_texts.emplace_back(field, foldAZ(*text).toStdU16String());
    m_treatments = foldAZ(criteria.TreatmentSelection);
    // Each selected folder is enclosed in asterisks; a row matches one of them as a whole
    // path. Looking for "*" + group + "*" in the text would let the empty folder match the
    // "**" between any two selected folders.
    const QString& folders = criteria.FolderSelection;
    if (folders.size() >= 2)
        for (const QString& folder : folders.mid(1, folders.size() - 2).split(QStringLiteral("**")))
            m_folders.insert(folder);
}

bool CompiledCriteria::accepts(const valoresDeTabelas& entry) const
{
    if (m_criteria.groupView)
        return acceptsInGroupView(entry);
    if (m_criteria.searchView)
        return acceptsInSearchView(entry);
    return true;
}

bool CompiledCriteria::acceptsInGroupView(const valoresDeTabelas& entry) const
{
    // A group shows its own rows and those of the groups nested below it.
    const QString group = entry.Group + QLatin1Char('\\');
    return group.startsWith(m_groupPrefix) || group.startsWith(m_onlineGroupPrefix);
}

bool CompiledCriteria::acceptsInSearchView(const valoresDeTabelas& entry) const
{
    const int contact = entry.contact;
    for (const auto& [field, needle] : m_texts)
        if (!contains(m_contacts.text(contact, FoldedContacts::Text(field)), needle))
            return false;
    const bool hasPicture = m_contacts.hasPicture(contact);
    if (m_criteria.photos == SearchCriteria::PhotoMode::WithPhotos && !hasPicture)
        return false;
    if (m_criteria.photos == SearchCriteria::PhotoMode::WithoutPhotos && hasPicture)
        return false;
    if (!m_criteria.FolderSelection.isEmpty() && !m_folders.contains(entry.Group))
        return false;
    if (!m_treatments.isEmpty()) {
        const QStringView treatment = m_contacts.text(contact, FoldedContacts::Treatment);
        if (treatment.isEmpty() || !QStringView(m_treatments).contains(treatment))
            return false;
    }
    if (!m_criteria.GenderSelection.isEmpty()) {
        const QStringView gender = m_contacts.text(contact, FoldedContacts::Gender);
        if (gender.isEmpty() || !QStringView(m_criteria.GenderSelection).contains(gender))
            return false;
    }
    return MatchesDate(m_contacts.date(contact)) && MatchesLinks(entry.OrderPhotos);
}

bool CompiledCriteria::MatchesDate(qint64 day) const
{
    const qint64 first = m_criteria.firstDay, second = m_criteria.secondDay;
    switch (m_criteria.dateMode) {
    case SearchCriteria::DateMode::None: return true;
    case SearchCriteria::DateMode::ThisDate: return day == first;
    case SearchCriteria::DateMode::UntilThisDate: return day <= first;
    case SearchCriteria::DateMode::FromThisDate: return day >= first;
    case SearchCriteria::DateMode::BetweenDates: return first <= day && day <= second;
    }
    return true;
}

bool CompiledCriteria::MatchesLinks(qint32 orderPhotos) const
{
    if (m_criteria.selectedPeople == 0)
        return true;
    const auto found = m_criteria.LinkMatches.constFind(orderPhotos);
    if (found == m_criteria.LinkMatches.cend())
        return false;
    return m_criteria.linkMode == SearchCriteria::LinkMode::AtLeastOne ||
           found.value() == m_criteria.selectedPeople;
}
