#include "SearchIndex.h"

#include "ContactSnapshot.h"

#include <QStringBuilder>
#include <algorithm>
#include <cmath>

void FoldedContacts::append(Text which, std::initializer_list<QStringView> parts,
                            QLatin1String separator)
{
    std::u16string& text = m_columns[which].text;
    const size_t start = text.size();
    bool first = true;
    for (QStringView part : parts) {
        if (!first)
            for (char c : separator)
                text.push_back(char16_t(c));
        text.append(reinterpret_cast<const char16_t*>(part.utf16()), size_t(part.size()));
        first = false;
    }
    for (auto c = text.begin() + qsizetype(start); c != text.end(); ++c)
        if (*c >= u'a' && *c <= u'z')
            *c = char16_t(*c - (u'a' - u'A'));
    m_columns[which].ends.push_back(quint32(text.size()));
}

int FoldedContacts::add(const TmeuPhotosData* snapshot)
{
    using S = TmeuPhotosData;
    const auto field = [snapshot](S::Field f) { return snapshot ? snapshot->text(f) : QStringView(); };
    append(Name, {field(S::Name)});
    append(Treatment, {field(S::Treatment)});
    append(Code, {field(S::Code)});
    append(Company, {field(S::Company)});
    append(NameOriginal, {field(S::NameOriginal)});
    append(Phones,
           {field(S::PhoneHome), field(S::PhoneWork), field(S::PhoneMobile), field(S::PhoneIP)},
           QLatin1String("   "));
    append(Fax, {field(S::Fax)});
    append(Pager, {field(S::Pager)});
    append(Email, {field(S::EmailAddress)});
    append(Gender, {field(S::Gender)});
    append(ZipCode, {field(S::ZipCode)});
    append(Street, {field(S::Address1), field(S::Address2)}, QLatin1String("  "));
    append(City, {field(S::City)});
    append(StateProvince, {field(S::StateProvince)});
    append(CountryRegion, {field(S::CountryRegion)});
    m_dates.push_back(snapshot ? qint64(std::trunc(snapshot->number(S::Date))) : 0);
    m_pictures.push_back(snapshot && snapshot->hasPicture());
    return int(m_dates.size()) - 1;
}

void FoldedContacts::clear()
{
    for (Column& column : m_columns) {
        column.text.clear();
        column.ends.clear();
    }
    m_dates.clear();
    m_pictures.clear();
}

void FoldedContacts::reserve(int contacts)
{
    // Texts are short; room for a dozen characters each spares most of the regrowing, and
    // memory that is reserved but never written costs no more than its addresses.
    for (Column& column : m_columns) {
        column.text.reserve(size_t(contacts) * 12);
        column.ends.reserve(size_t(contacts));
    }
    m_dates.reserve(size_t(contacts));
    m_pictures.reserve(size_t(contacts));
}

QString membershipKey(qint32 orderPhotos, const QString& group, const QString& name)
{
    return QString::number(orderPhotos) % QLatin1Char(' ') % group % name;
}

void SearchIndex::clear()
{
    m_entries.clear();
    m_keys.clear();
    m_contacts.clear();
    m_maxOrderPhotos = 0;
}

void SearchIndex::append(valoresDeTabelas entry)
{
    if (m_entries.size() == m_entries.capacity()) {
        m_entries.reserve(m_entries.capacity() + GrowthStep);
        m_keys.reserve(m_entries.capacity());
    }
    m_maxOrderPhotos = std::max(m_maxOrderPhotos, entry.OrderPhotos);
    m_keys.push_back({entry.Order, entry.OrderPhotos, entry.contact});
    m_entries.push_back(std::move(entry));
}

int SearchIndex::findOrder(qint32 order) const
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].Order == order)
            return int(i);
    return -1;
}

void SearchIndex::replace(int index, valoresDeTabelas entry)
{
    m_maxOrderPhotos = std::max(m_maxOrderPhotos, entry.OrderPhotos);
    m_keys[size_t(index)] = {entry.Order, entry.OrderPhotos, entry.contact};
    m_entries[size_t(index)] = std::move(entry);
}
