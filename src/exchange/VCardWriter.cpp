/*
 * Turns a Contact into an OutgoingCard with ContactToVCard, then writes that card as a vCard 2.1
 * through VCardText or as a vCard 3.0 file through VCardFileText; both writers read only the
 * OutgoingCard, so the mapping runs first. The 2.1 writer sends an ASCII line as it is and any
 * other line as UTF-8 quoted-printable, cut into short lines by softBroken. The 3.0 writer escapes
 * values with escaped and folds every line to 75 bytes with folded.
 */
#include "VCardWriter.h"

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QByteArray quotedPrintable(const QByteArray& bytes)
{
    // Bytes from 33 to 126 other than '=', and the blank, pass unchanged; every other byte becomes
    // '=' and two upper-case hex digits, so a tab gives "=09".
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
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

// Cuts an encoded line into lines of at most QuotedPrintableLineLength characters, each but
// the last ending in the soft break "=", never inside an "=XX" triplet.
QString softBroken(const QString& head, const QByteArray& encoded)
{
    QString text = head;
    // The first line also carries the head, so it has fewer places; the floor of 4 keeps the cut
    // past start even after backing up two places, so each pass makes progress. Example: a head of
    // 40 characters leaves 36, so the first line holds 35 encoded characters and the soft break,
    // 76 in all.
    qsizetype room = qMax<qsizetype>(QuotedPrintableLineLength - head.size(), 4);
    qsizetype start = 0;
    while (encoded.size() - start > room) {
        qsizetype cut = start + room - 1; // the "=" takes the last place
        // When an '=' sits one or two places before the cut, the cut moves back to it, so the
        // whole "=XX" goes to the next line.
        if (encoded[cut - 1] == '=')
            cut -= 1;
        else if (encoded[cut - 2] == '=')
            cut -= 2;
        text += QString::fromLatin1(encoded.mid(start, cut - start)) + QStringLiteral("=\r\n");
        start = cut;
        // Later lines have no head, so they take the full length.
        room = QuotedPrintableLineLength;
    }
    return text + QString::fromLatin1(encoded.mid(start));
}

// A text value of vCard 3.0: backslash, comma, semicolon and line breaks escaped.
QString escaped(QString value)
{
    // Backslashes are doubled first, so the backslashes the later replacements add stay single;
    // "a,b;c" becomes "a\,b\;c".
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char(','), QLatin1String("\\,"));
    value.replace(QLatin1Char(';'), QLatin1String("\\;"));
    // CR LF is replaced before the lone LF and CR, so one line break gives one "\n" and not two.
    value.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return value;
}

// Folds a content line of vCard 3.0 into lines of at most 75 bytes, each continuation
// beginning with a blank, never inside a UTF-8 character.
QByteArray folded(const QString& line)
{
    constexpr qsizetype Octets = 75;
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    qsizetype room = Octets;
    while (bytes.size() - start > room) {
        // The first line holds 75 bytes, each later one 74 after its leading blank.
        qsizetype cut = start + room;
        // Backs up over UTF-8 continuation bytes (10xxxxxx): a two-byte character whose second
        // byte would land at the cut moves whole to the next line.
        while (cut > start && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start) + "\r\n ";
        start = cut;
        room = Octets - 1;
    }
    return out + bytes.mid(start) + "\r\n";
}

// One name per line in the contact, a comma-separated list in the card.
QString listOfLines(const QString& text)
{
    // Example: "Ann\n  Bo \n\n" gives "Ann,Bo"; lines are trimmed and the empty ones dropped.
    QStringList names = text.split(QLatin1Char('\n'));
    for (QString& name : names)
        name = name.trimmed();
    names.removeAll(QString());
    return names.join(QLatin1Char(','));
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
    // The marker is removed wherever it appears, so it reaches neither FN nor the N made from the
    // formatted name.
    card.formattedName = QString(contact.name).remove(SubcodeMarker);
    card.givenName = contact.firstName;
    // A line break inside a value would end the card's line; several names are a list.
    card.additionalNames = listOfLines(contact.middleName);
    card.familyName = contact.familyName;
    card.nickname = listOfLines(contact.nickname);
    // Home, work, mobile, pager, fax is the order the TEL lines take; a blank number gives no
    // line.
    const QList<OutgoingCard::Phone> phones = {
        {contact.phoneHome, {QStringLiteral("HOME"), QStringLiteral("VOICE")}},
        {contact.phoneWork, {QStringLiteral("WORK"), QStringLiteral("VOICE")}},
        {contact.phoneMobile, {QStringLiteral("CELL"), QStringLiteral("VOICE")}},
        {contact.pager, {QStringLiteral("PAGER")}},
        {contact.fax, {QStringLiteral("FAX")}}};
    for (const OutgoingCard::Phone& phone : phones)
        if (!isBlank(phone.number))
            card.phones.append(phone);
    // An address is made only when at least one field is not blank; otherwise no ADR is written.
    if (!(isBlank(contact.address1) && isBlank(contact.address2) && isBlank(contact.city) &&
          isBlank(contact.stateProvince) && isBlank(contact.countryRegion) &&
          isBlank(contact.zipCode))) {
        OutgoingCard::Address address;
        address.street = contact.address1;
        address.extended = contact.address2;
        address.locality = contact.city;
        address.region = contact.stateProvince;
        address.country = contact.countryRegion;
        // Example: "12345 PoBox=77" gives the postal code "12345" and the box "77"; without the
        // marker the whole code is the postal code.
        const qsizetype box = contact.zipCode.indexOf(PoBoxMarker);
        if (box >= 0) {
            address.postalCode = contact.zipCode.left(box);
            address.poBox = contact.zipCode.mid(box + PoBoxMarker.size());
        } else {
            address.postalCode = contact.zipCode;
        }
        card.address = address;
    }
    // Work before home; an empty address is left out here, and one of only blanks is dropped by
    // the writers, which trim values.
    if (!contact.emailAddressWork.isEmpty())
        card.emails.append({contact.emailAddressWork, QStringLiteral("Work")});
    if (!contact.emailAddress.isEmpty())
        card.emails.append({contact.emailAddress, QStringLiteral("Home")});
    card.organization = contact.company;
    card.note = contact.observations;
    card.url = contact.webPageUrl;
    card.birthday = contact.date;
    card.photo = contact.picture;
    return card;
}

QString VCardText(const OutgoingCard& card)
{
    QStringList lines;
    // Writes a line only when the value still holds something once semicolons and blanks are
    // removed, so an ADR of seven empty parts is skipped; the value goes out trimmed.
    const auto property = [&lines](const QString& name, const QString& value) {
        if (!QString(value).remove(QLatin1Char(';')).trimmed().isEmpty())
            lines << name + QLatin1Char(':') + value.trimmed();
    };

    // N is always written. Example: family "Doe" and given "Ann" give "Doe;Ann;;"; with all three
    // parts empty the formatted name stands as the family name, as in "Acme;;;".
    QString n = (card.familyName + QLatin1Char(';') + card.givenName + QLatin1Char(';') +
                 card.additionalNames + QLatin1Char(';'))
                    .trimmed();
    if (card.familyName.isEmpty() && card.givenName.isEmpty() && card.additionalNames.isEmpty())
        n = card.formattedName + QStringLiteral(";;;");
    lines << QStringLiteral("N:") + n;
    property(QStringLiteral("FN"), card.formattedName);
    property(QStringLiteral("NICKNAME"), card.nickname);
    // Gives TEL types a fixed order whatever order the phone lists them in, and leaves out any
    // type not listed: {HOME, VOICE} gives "TEL;HOME;VOICE".
    static const QStringList typeOrder = {QStringLiteral("WORK"), QStringLiteral("CELL"),
                                          QStringLiteral("PAGER"), QStringLiteral("FAX"),
                                          QStringLiteral("HOME"), QStringLiteral("VOICE")};
    for (const OutgoingCard::Phone& phone : card.phones) {
        QString name = QStringLiteral("TEL");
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

    // The card starts after an empty line; only N, FN, NICKNAME, TEL, ADR and EMAIL lines were
    // collected above.
    QString text = QStringLiteral("\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n");
    for (const QString& line : std::as_const(lines)) {
        if (isAscii(line)) {
            text += line;
        } else {
            // Property names hold no colon, so the first one splits name from value; only the
            // value is encoded, behind the name with ENCODING and CHARSET added.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            text += softBroken(line.left(colon) +
                                   QStringLiteral(";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:"),
                               quotedPrintable(line.mid(colon + 1).toUtf8()));
        }
        text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("END:VCARD\r\n");
    return text;
}

QString VCardFileText(const OutgoingCard& card)
{
    // Kept as UTF-8 bytes because folded counts bytes; turned back into a QString at the end.
    QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const auto property = [&text](const QString& name, const QString& value) {
        if (!value.trimmed().isEmpty())
            text += folded(name + QLatin1Char(':') + value.trimmed());
    };
    // Each part of the comma-joined list is escaped on its own, so its own commas and semicolons
    // get backslashes while the separating commas stay bare: "Ann,O;Neil" gives "Ann,O\;Neil".
    const auto list = [](const QString& names) {
        QStringList parts = names.split(QLatin1Char(','));
        for (QString& part : parts)
            part = escaped(part);
        return parts.join(QLatin1Char(','));
    };
    // Five components, family, given, additional, then empty prefix and suffix; written even when
    // every part is empty.
    text += folded(QStringLiteral("N:") + escaped(card.familyName.trimmed()) + QLatin1Char(';') +
                   escaped(card.givenName.trimmed()) + QLatin1Char(';') +
                   list(card.additionalNames) + QStringLiteral(";;"));
    // FN is required in a 3.0 card, also when the contact has no name.
    text += folded(QStringLiteral("FN:") + escaped(card.formattedName.trimmed()));
    if (!card.nickname.isEmpty())
        property(QStringLiteral("NICKNAME"), list(card.nickname));
    for (const OutgoingCard::Phone& phone : card.phones)
        property(QStringLiteral("TEL;TYPE=") + phone.types.join(QLatin1Char(',')),
                 escaped(phone.number));
    if (card.address) {
        const OutgoingCard::Address& a = *card.address;
        QStringList parts{a.poBox, a.extended, a.street, a.locality, a.region, a.postalCode,
                          a.country};
        for (QString& part : parts)
            part = escaped(part.trimmed());
        property(QStringLiteral("ADR"), parts.join(QLatin1Char(';')));
    }
    for (const OutgoingCard::Email& email : card.emails)
        property(QStringLiteral("EMAIL;TYPE=INTERNET,") + email.type.toUpper(),
                 escaped(email.address));
    property(QStringLiteral("ORG"), escaped(card.organization));
    property(QStringLiteral("URL"), card.url);
    // An invalid date gives no BDAY; a valid one goes out as yyyy-MM-dd.
    if (card.birthday && card.birthday->isValid())
        property(QStringLiteral("BDAY"), card.birthday->toString(Qt::ISODate));
    property(QStringLiteral("NOTE"), escaped(card.note));
    if (!card.photo.isEmpty())
        text += folded(QStringLiteral("PHOTO;ENCODING=b;TYPE=JPEG:") +
                       QString::fromLatin1(card.photo.toBase64()));
    text += "END:VCARD\r\n";
    return QString::fromUtf8(text);
}
