#pragma once

#include "Contact.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The fields of a contact as a vCard carries them.
struct OutgoingCard {
    struct Phone {
        QString number;
        QStringList types; // among WORK, CELL, PAGER, FAX, HOME, VOICE
    };
    struct Address {
        QString poBox, extended, street, locality, region, postalCode, country;
    };
    struct Email {
        QString address;
        QString type; // "Work" or "Home"
    };

    QString formattedName;
    QString givenName;
    QString additionalNames;
    QString familyName;
    QString nickname;
    QList<Phone> phones;
    std::optional<Address> address;
    QList<Email> emails;
};

// The marker a name made of neither name parts nor an e-mail address carries; never sent.
inline const QString SubcodeMarker = QStringLiteral(" (subcode)");

OutgoingCard ContactToVCard(const Contact& contact);
// A vCard 2.1, CR LF ended lines after an empty first line; non-ASCII values in
// quoted-printable UTF-8.
QString VCardText(const OutgoingCard& card);
