/*
 * Turns a parsed card into a contact's fields. TakeVCardFields fills the name parts, the Name
 * built from them, the phones, one address and the e-mail addresses, clearing each first.
 * TakeVCardFileFields adds the company, notes, web page and date. Properties that can repeat are
 * walked from last to first, so the earliest property in the card that sets a field is written
 * last and wins.
 */
#include "VCardContact.h"

#include "VCardReader.h"
#include "VCardWriter.h"

#include <QDate>

namespace {

// Calls visit on every property called name, in reverse card order. Each visit overwrites, so the
// card's first match keeps the field: TEL;HOME:1 then TEL;HOME:2 visits 2, then 1, leaving "1".
template <class Visit> void fromLastToFirst(const VCard& card, const QString& name, Visit visit)
{
    const QList<const VCardProperty*> found = card.all(name);
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        visit(**it);
}

// 3.0 and 4.0 write "1985-05-20" or "19850520", 2.1 often "1985-05-20T00:00:00"; 4.0 also
// "--0520" for a day without its year, which a contact's date cannot hold.
std::optional<QDate> birthday(const QString& text)
{
    // Keeps only the date part, so "1985-05-20T00:00:00" becomes "1985-05-20".
    const QString day = text.trimmed().left(10);
    for (const char* format : {"yyyy-MM-dd", "yyyyMMdd"}) {
        // Each format is tried on as many characters as the format has. "1985-05-20" matches
        // "yyyy-MM-dd". "19850520" fails that format, then matches "yyyyMMdd". "--0520" fails
        // both, so the contact's date stays as it was.
        const QDate date = QDate::fromString(day.left(QString::fromLatin1(format).size()),
                                             QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

} // namespace

void TakeVCardFields(const VCard& card, Contact& contact)
{
    QStringList parts;
    // N is family; given; additional; ... The list is padded to four entries so that indexes 0 to
    // 2 exist when N is missing or short.
    if (const VCardProperty* n = card.property(QStringLiteral("N")))
        parts = n->components();
    while (parts.size() < 4)
        parts << QString();
    const QString family = parts[0];
    const QString given = parts[1];
    // Several additional names are separated by commas, and each becomes one line of middleName.
    const QStringList additional =
        parts[2].isEmpty() ? QStringList() : parts[2].split(QLatin1Char(','));
    QStringList nicknames;
    // Each NICKNAME can list several names separated by commas. Empty names are dropped, and the
    // rest are joined one per line.
    for (const VCardProperty* nickname : card.all(QStringLiteral("NICKNAME")))
        for (const QString& name : nickname->text().split(QLatin1Char(',')))
            if (!name.isEmpty())
                nicknames << name;

    contact.firstName = given;
    contact.middleName = additional.join(QLatin1Char('\n'));
    contact.familyName = family;
    contact.nickname = nicknames.join(QLatin1Char('\n'));

    // With an empty middle part, "Ana" + " " + "" + " " + "Lopes" gives a double space, which the
    // replace below turns into one: "Ana Lopes".
    QString name = (given + QLatin1Char(' ') + additional.join(QLatin1Char(' ')) +
                    QLatin1Char(' ') + family)
                       .trimmed();
    name.replace(QLatin1String("  "), QLatin1String(" "));
    // With no name parts, the first e-mail is used. Otherwise FN followed by SubcodeMarker is
    // used, or else SubcodeMarker alone, which VCardImport takes to mean a card with no name.
    if (name.isEmpty()) {
        const QList<const VCardProperty*> emails = card.all(QStringLiteral("EMAIL"));
        if (!emails.isEmpty())
            name = emails.first()->text();
        else if (const VCardProperty* fn = card.property(QStringLiteral("FN")))
            name = fn->text() + SubcodeMarker;
        else
            name = SubcodeMarker;
    }
    contact.name = name;

    // The first entry of the card that qualifies for a field wins.
    contact.phoneHome.clear();
    contact.phoneWork.clear();
    contact.phoneMobile.clear();
    contact.pager.clear();
    contact.fax.clear();
    // PREF counts as home. A number with several types fills each of those fields.
    fromLastToFirst(card, QStringLiteral("TEL"), [&](const VCardProperty& phone) {
        const QString number = phone.text();
        if (phone.hasType(QStringLiteral("HOME")) || phone.hasType(QStringLiteral("PREF")))
            contact.phoneHome = number;
        if (phone.hasType(QStringLiteral("WORK")))
            contact.phoneWork = number;
        if (phone.hasType(QStringLiteral("CELL")))
            contact.phoneMobile = number;
        if (phone.hasType(QStringLiteral("PAGER")))
            contact.pager = number;
        if (phone.hasType(QStringLiteral("FAX")))
            contact.fax = number;
    });

    contact.address1.clear();
    contact.address2.clear();
    contact.city.clear();
    contact.stateProvince.clear();
    contact.zipCode.clear();
    contact.countryRegion.clear();
    // ADR is box; extended; street; locality; region; postal code; country, padded to seven
    // entries. Each ADR sets all six fields, so the first address fills them all, and no fields
    // mix between addresses. A box is added after the postal code, following PoBoxMarker.
    fromLastToFirst(card, QStringLiteral("ADR"), [&](const VCardProperty& address) {
        QStringList adr = address.components();
        while (adr.size() < 7)
            adr << QString();
        contact.address1 = adr[2];
        contact.address2 = adr[1];
        contact.city = adr[3];
        contact.stateProvince = adr[4];
        contact.zipCode = adr[5];
        contact.countryRegion = adr[6];
        if (!adr[0].isEmpty())
            contact.zipCode = adr[5] + PoBoxMarker + adr[0];
    });

    contact.emailAddressWork.clear();
    contact.emailAddress.clear();
    // An address is work when any of its types contains WORK, in any case. All others go to
    // emailAddress. The first of each kind wins.
    fromLastToFirst(card, QStringLiteral("EMAIL"), [&](const VCardProperty& email) {
        bool work = false;
        for (const QString& type : email.types())
            work = work || type.contains(QLatin1String("WORK"), Qt::CaseInsensitive);
        (work ? contact.emailAddressWork : contact.emailAddress) = email.text();
    });
}

// Only the first ORG, NOTE, URL and BDAY of the card are read. ORG's organization and unit
// components are joined with ", ".
void TakeVCardFileFields(const VCard& card, Contact& contact)
{
    if (const VCardProperty* org = card.property(QStringLiteral("ORG")))
        contact.company = org->components().join(QStringLiteral(", ")).trimmed();
    if (const VCardProperty* note = card.property(QStringLiteral("NOTE")))
        contact.observations = note->text();
    if (const VCardProperty* url = card.property(QStringLiteral("URL")))
        contact.webPageUrl = url->text().trimmed();
    if (const VCardProperty* bday = card.property(QStringLiteral("BDAY")))
        if (const std::optional<QDate> date = birthday(bday->text()))
            contact.date = date;
}
