/*
 * Converts between a Contact value and the current row of a contacts table. Three lists, one per
 * kind of value, pair each field name with a Contact member pointer. ContactFieldPositions looks
 * each name up once into vectors in the same order, and readContact and writeContact walk list and
 * vector together by index. The overloads without positions look them up again on every call.
 */
#include "Contact.h"

#include "ContactFields.h"
#include "DayNumber.h"
#include "Table.h"

namespace {

// The field name is held by reference, so it must outlive the list; `member` picks the matching
// Contact member.
template <class Value> struct FieldOf {
    const QString& field;
    Value Contact::*member;
};

using TextField = FieldOf<QString>;
using NumberField = FieldOf<std::optional<qint64>>;
using BlobField = FieldOf<QByteArray>;

namespace F = ContactField;

// Reading and writing follow each list's order, so a field needs only its entry in the matching
// list.
const TextField TextFields[] = {
    {F::UID, &Contact::uid},
    {F::Name, &Contact::name},
    {F::FirstName, &Contact::firstName},
    {F::MiddleName, &Contact::middleName},
    {F::FamilyName, &Contact::familyName},
    {F::Nickname, &Contact::nickname},
    {F::Company, &Contact::company},
    {F::Code, &Contact::code},
    {F::Gender, &Contact::gender},
    {F::Treatment, &Contact::treatment},
    {F::Observations, &Contact::observations},
    {F::EmailAddress, &Contact::emailAddress},
    {F::EmailAddressWork, &Contact::emailAddressWork},
    {F::WebPageURL, &Contact::webPageUrl},
    {F::PhoneHome, &Contact::phoneHome},
    {F::PhoneWork, &Contact::phoneWork},
    {F::PhoneMobile, &Contact::phoneMobile},
    {F::PhoneIP, &Contact::phoneIp},
    {F::Fax, &Contact::fax},
    {F::Pager, &Contact::pager},
    {F::Address1, &Contact::address1},
    {F::Address2, &Contact::address2},
    {F::City, &Contact::city},
    {F::StateProvince, &Contact::stateProvince},
    {F::ZipCode, &Contact::zipCode},
    {F::CountryRegion, &Contact::countryRegion},
    {F::Extension, &Contact::pictureExtension},
    {F::NameOriginal, &Contact::nameOriginal},
    {F::Directory, &Contact::directory},
};

const NumberField NumberFields[] = {
    {F::Number, &Contact::number},
    {F::ExtraInt1, &Contact::extraInt1},
    {F::ExtraInt2, &Contact::extraInt2},
};

const BlobField BlobFields[] = {
    {F::Picture, &Contact::picture},
    {F::Icon, &Contact::icon},
};

int positionOf(const Table& photos, const QString& field)
{
    const int position = photos.fieldIndex(field);
    if (position < 0)
        photos.field(field); // raises
    return position;
}

// The positions of one kind of field, in the order of its list.
template <class Fields> std::vector<int> positionsOf(const Table& photos, const Fields& fields)
{
    // Positions are pushed in list order, so position i belongs to entry i.
    std::vector<int> positions;
    for (const auto& field : fields)
        positions.push_back(positionOf(photos, field.field));
    return positions;
}

} // namespace

ContactFieldPositions::ContactFieldPositions(const Table& photos)
    : m_texts(positionsOf(photos, TextFields)), m_numbers(positionsOf(photos, NumberFields)),
      m_blobs(positionsOf(photos, BlobFields)), m_key(positionOf(photos, F::Ordem)),
      m_date(positionOf(photos, F::Date)),
      m_modificationTime(positionOf(photos, F::ModificationTime))
{
}

Contact readContact(const Table& photos, const ContactFieldPositions& at)
{
    Contact contact;
    // A null key reads as 0 through toLongLong, the key of an unsaved contact.
    contact.key = photos.value(at.m_key).toLongLong();
    for (size_t i = 0; i < std::size(TextFields); ++i)
        contact.*TextFields[i].member = photos.value(at.m_texts[i]).toString();
    for (size_t i = 0; i < std::size(NumberFields); ++i)
        if (const QVariant number = photos.value(at.m_numbers[i]); !number.isNull())
            contact.*NumberFields[i].member = number.toLongLong();
    for (size_t i = 0; i < std::size(BlobFields); ++i)
        contact.*BlobFields[i].member = photos.value(at.m_blobs[i]).toByteArray();
    if (const QVariant date = photos.value(at.m_date); !date.isNull())
        contact.date = DayNumber::toDate(date.toDouble());
    if (const QVariant time = photos.value(at.m_modificationTime); !time.isNull())
        contact.modificationTime = DayNumber::toDateTime(time.toDouble());
    return contact;
}

Contact readContact(const Table& photos)
{
    return readContact(photos, ContactFieldPositions(photos));
}

void writeContact(Table& photos, const Contact& contact, const ContactFieldPositions& at)
{
    // A field is written only when it changes, so that a new contact costs only its values.
    const auto clear = [&photos](int position) {
        if (!photos.isNull(position))
            photos.setValue(position, QVariant());
    };
    for (size_t i = 0; i < std::size(TextFields); ++i) {
        const QString& text = contact.*TextFields[i].member;
        // An empty text is stored as null, and null reads back as an empty text, so a round trip
        // keeps it.
        if (text.isEmpty())
            clear(at.m_texts[i]);
        else
            photos.setString(at.m_texts[i], text);
    }
    for (size_t i = 0; i < std::size(NumberFields); ++i) {
        const std::optional<qint64>& number = contact.*NumberFields[i].member;
        // A set optional is written even when it holds 0; an empty one clears the field.
        if (number)
            photos.setInteger(at.m_numbers[i], *number);
        else
            clear(at.m_numbers[i]);
    }
    for (size_t i = 0; i < std::size(BlobFields); ++i) {
        const QByteArray& blob = contact.*BlobFields[i].member;
        // An empty blob is written only over a stored one, so a new row's null blob stays
        // untouched.
        if (!blob.isEmpty() || !photos.isNull(at.m_blobs[i]))
            photos.setValue(at.m_blobs[i], blob);
    }
    // A missing date clears the field, the same rule as for the numbers.
    if (contact.date)
        photos.setDate(at.m_date, DayNumber::fromDate(*contact.date));
    else
        clear(at.m_date);
    if (contact.modificationTime)
        photos.setDate(at.m_modificationTime, DayNumber::fromDateTime(*contact.modificationTime));
    else
        clear(at.m_modificationTime);
}

void writeContact(Table& photos, const Contact& contact)
{
    writeContact(photos, contact, ContactFieldPositions(photos));
}

// For " Ana ", "B" and "Silva" the result is "Ana B Silva"; three empty parts give two spaces.
QString composedName(const QString& firstName, const QString& middleName, const QString& familyName)
{
    return firstName.trimmed() + QLatin1Char(' ') + middleName.trimmed() + QLatin1Char(' ') +
           familyName.trimmed();
}
