#include "Contact.h"

#include "ContactFields.h"
#include "DayNumber.h"
#include "Table.h"

namespace {

template <class Value> struct FieldOf {
    const QString& field;
    Value Contact::*member;
};

using TextField = FieldOf<QString>;
using NumberField = FieldOf<std::optional<qint64>>;
using BlobField = FieldOf<QByteArray>;

namespace F = ContactField;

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

} // namespace

Contact readContact(const Table& photos)
{
    Contact contact;
    contact.key = photos.asInteger(F::Ordem);
    for (const TextField& text : TextFields)
        contact.*text.member = photos.asString(text.field);
    for (const NumberField& number : NumberFields)
        if (!photos.isNull(number.field))
            contact.*number.member = photos.asInteger(number.field);
    for (const BlobField& blob : BlobFields)
        contact.*blob.member = photos.asBlob(blob.field);
    if (!photos.isNull(F::Date))
        contact.date = DayNumber::toDate(photos.asDate(F::Date));
    if (!photos.isNull(F::ModificationTime))
        contact.modificationTime = DayNumber::toDateTime(photos.asDate(F::ModificationTime));
    return contact;
}

void writeContact(Table& photos, const Contact& contact)
{
    const auto setOrClear = [&photos](const QString& field, const auto& value, auto stored) {
        if (value)
            photos.setValue(field, stored(*value));
        else
            photos.clearField(field);
    };
    for (const TextField& text : TextFields) {
        const QString& value = contact.*text.member;
        if (value.isEmpty())
            photos.clearField(text.field);
        else
            photos.setString(text.field, value);
    }
    for (const NumberField& number : NumberFields)
        setOrClear(number.field, contact.*number.member, [](qint64 n) { return QVariant(n); });
    for (const BlobField& blob : BlobFields)
        photos.setBlob(blob.field, contact.*blob.member);
    setOrClear(F::Date, contact.date,
               [](const QDate& d) { return QVariant(DayNumber::fromDate(d)); });
    setOrClear(F::ModificationTime, contact.modificationTime,
               [](const QDateTime& t) { return QVariant(DayNumber::fromDateTime(t)); });
}
