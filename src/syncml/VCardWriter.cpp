/*
 * Turns a contact into the vCard fields it carries and then into vCard 2.1 text. ContactToVCard
 * picks the non-blank phones, address and e-mail addresses and splits a post-office box out of the
 * zip code. VCardText then drops every property whose value is empty apart from semicolons, orders
 * TEL types by a fixed list, and encodes any line with a non-ASCII character in quoted-printable
 * UTF-8.
 */
#include "VCardWriter.h"

namespace {

const QString PoBoxMarker = QStringLiteral(" PoBox=");

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QByteArray quotedPrintable(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII other than '=' and the space stay as they are; every other byte becomes
        // '=' and two upper-case hex digits, so "é" in UTF-8 becomes "=C3=A9".
        if ((byte >= 33 && byte <= 126 && byte != '=') || byte == ' ') {
            out += c;
        } else {
            out += '=';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    // A blank at the end of an encoded line would be lost by readers that trim lines.
    if (out.endsWith(' ')) {
        out.chop(1);
        out += "=20";
    }
    return out;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

} // namespace

OutgoingCard ContactToVCard(const Contact& contact)
{
    OutgoingCard card;
    // The marker is stripped here, so it never appears in FN or in an N built from the formatted
    // name.
    card.formattedName = QString(contact.name).remove(SubcodeMarker);
    card.givenName = contact.firstName;
    card.additionalNames = contact.middleName;
    card.familyName = contact.familyName;
    card.nickname = contact.nickname;
    const QList<OutgoingCard::Phone> phones = {
        {contact.phoneHome, {QStringLiteral("HOME"), QStringLiteral("VOICE")}},
        {contact.phoneWork, {QStringLiteral("WORK"), QStringLiteral("VOICE")}},
        {contact.phoneMobile, {QStringLiteral("CELL"), QStringLiteral("VOICE")}},
        {contact.pager, {QStringLiteral("PAGER")}},
        {contact.fax, {QStringLiteral("FAX")}}};
    // Phones keep the fixed order home, work, mobile, pager, fax; a blank number adds no entry.
    for (const OutgoingCard::Phone& phone : phones)
        if (!isBlank(phone.number))
            card.phones.append(phone);
    // The address is only present when at least one of its six fields holds more than blanks.
    if (!(isBlank(contact.address1) && isBlank(contact.address2) && isBlank(contact.city) &&
          isBlank(contact.stateProvince) && isBlank(contact.countryRegion) &&
          isBlank(contact.zipCode))) {
        OutgoingCard::Address address;
        address.street = contact.address1;
        address.extended = contact.address2;
        address.locality = contact.city;
        address.region = contact.stateProvince;
        address.country = contact.countryRegion;
        // A zip code "1000 PoBox=42" gives postal code "1000" and box "42"; without the marker the
        // whole text is the postal code.
        const qsizetype box = contact.zipCode.indexOf(PoBoxMarker);
        if (box >= 0) {
            address.postalCode = contact.zipCode.left(box);
            address.poBox = contact.zipCode.mid(box + PoBoxMarker.size());
        } else {
            address.postalCode = contact.zipCode;
        }
        card.address = address;
    }
    // Only truly empty addresses are left out here; a blank one is dropped later by VCardText.
    if (!contact.emailAddressWork.isEmpty())
        card.emails.append({contact.emailAddressWork, QStringLiteral("Work")});
    if (!contact.emailAddress.isEmpty())
        card.emails.append({contact.emailAddress, QStringLiteral("Home")});
    return card;
}

QString VCardText(const OutgoingCard& card)
{
    QStringList lines;
    const auto property = [&lines](const QString& name, const QString& value) {
        // Removing semicolons first means a structured value made only of separators, such as an
        // address ";;;;;;", is left out entirely.
        if (!QString(value).remove(QLatin1Char(';')).trimmed().isEmpty())
            lines << name + QLatin1Char(':') + value.trimmed();
    };

    QString n = (card.familyName + QLatin1Char(';') + card.givenName + QLatin1Char(';') +
                 card.additionalNames + QLatin1Char(';'))
                    .trimmed();
    // With no name parts, the formatted name fills the family slot: "Ann" gives "N:Ann;;;". N is
    // always written, even when empty.
    if (card.familyName.isEmpty() && card.givenName.isEmpty() && card.additionalNames.isEmpty())
        n = card.formattedName + QStringLiteral(";;;");
    lines << QStringLiteral("N:") + n;
    property(QStringLiteral("FN"), card.formattedName);
    property(QStringLiteral("NICKNAME"), card.nickname);
    static const QStringList typeOrder = {QStringLiteral("WORK"), QStringLiteral("CELL"),
                                          QStringLiteral("PAGER"), QStringLiteral("FAX"),
                                          QStringLiteral("HOME"), QStringLiteral("VOICE")};
    for (const OutgoingCard::Phone& phone : card.phones) {
        QString name = QStringLiteral("TEL");
        // Types follow typeOrder, not their order in the phone: {HOME, VOICE} becomes
        // "TEL;HOME;VOICE".
        for (const QString& type : typeOrder)
            if (phone.types.contains(type))
                name += QLatin1Char(';') + type;
        property(name, phone.number);
    }
    if (card.address) {
        const OutgoingCard::Address& a = *card.address;
        property(QStringLiteral("ADR"), QStringList{a.poBox, a.extended, a.street, a.locality,
                                                    a.region, a.postalCode, a.country}
                                            .join(QLatin1Char(';')));
    }
    for (const OutgoingCard::Email& email : card.emails)
        property(QStringLiteral("EMAIL;") + email.type + QStringLiteral(";INTERNET"), email.address);

    QString text = QStringLiteral("\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n");
    for (const QString& line : std::as_const(lines)) {
        if (isAscii(line)) {
            text += line;
        } else {
            // Only the value after the first colon is encoded; the name and its parameters stay
            // plain. The encoded bytes are all ASCII, so reading them as Latin-1 loses nothing.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            text += line.left(colon) + QStringLiteral(";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:") +
                    QString::fromLatin1(quotedPrintable(line.mid(colon + 1).toUtf8()));
        }
        text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("END:VCARD\r\n");
    return text;
}
