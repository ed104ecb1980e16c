#include "SearchIndex.h"

#include "ContactSnapshot.h"

#include <algorithm>
#include <cmath>

void FoldedContacts::append(Text which, QStringView value)
{
    Column& column = m_columns[which];
    const size_t start = column.text.size();
    column.text.resize(start + size_t(value.size()));
    char16_t* out = column.text.data() + start;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        *out++ = (u >= u'a' && u <= u'z') ? char16_t(u - (u'a' - u'A')) : u;
    }
    column.ends.push_back(quint32(column.text.size()));
}

int FoldedContacts::add(const TmeuPhotosData* snapshot)
{
    using S = TmeuPhotosData;
    const auto field = [snapshot](S::Field f) { return snapshot ? snapshot->text(f) : QStringView(); };
    const auto joined = [&field](std::initializer_list<S::Field> fields, QLatin1String separator) {
        QString text;
        bool first = true;
        for (S::Field f : fields) {
            if (!first)
                text += separator;
            text += field(f);
            first = false;
        }
        return text;
    };
    append(Name, field(S::Name));
    append(Treatment, field(S::Treatment));
    append(Code, field(S::Code));
    append(Company, field(S::Company));
    append(NameOriginal, field(S::NameOriginal));
    append(Phones, joined({S::PhoneHome, S::PhoneWork, S::PhoneMobile, S::PhoneIP},
                          QLatin1String("   ")));
    append(Fax, field(S::Fax));
    append(Pager, field(S::Pager));
    append(Email, field(S::EmailAddress));
    append(Gender, field(S::Gender));
    append(ZipCode, field(S::ZipCode));
    append(Street, joined({S::Address1, S::Address2}, QLatin1String("  ")));
    append(City, field(S::City));
    append(StateProvince, field(S::StateProvince));
    append(CountryRegion, field(S::CountryRegion));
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

QString membershipKey(qint32 orderPhotos, const QString& group, const QString& name)
{
    return QString::number(orderPhotos) + QLatin1Char(' ') + group + name;
}

void SearchIndex::clear()
{
    m_entries.clear();
    m_contacts.clear();
    m_maxOrderPhotos = 0;
}

void SearchIndex::append(valoresDeTabelas entry)
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.capacity() + GrowthStep);
    m_maxOrderPhotos = std::max(m_maxOrderPhotos, entry.OrderPhotos);
    m_entries.push_back(std::move(entry));
}

int SearchIndex::findOrder(qint32 order) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Order == order)
            return int(i);
    return -1;
}

void SearchIndex::replace(int index, valoresDeTabelas entry)
{
    m_maxOrderPhotos = std::max(m_maxOrderPhotos, entry.OrderPhotos);
    m_entries[size_t(index)] = std::move(entry);
}

bool SearchIndex::removeFirst(qint32 orderPhotos, const QString& group)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const valoresDeTabelas& e) {
        return e.OrderPhotos == orderPhotos && e.Group == group;
    });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}
