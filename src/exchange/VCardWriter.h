#pragma once

#include "Contact.h"

#include <QByteArray>
#include <QDate>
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

    // Carried by vCard files only; a SyncML card holds the fields above.
    QString organization;
    QString note;
    QString url;
    std::optional<QDate> birthday;
    QByteArray photo; // the stored picture, a JPEG
};

// The marker a name made of neither name parts nor an e-mail address carries; never sent.
inline const QString SubcodeMarker = QStringLiteral(" (subcode)");
// Inside a ZipCode, what follows it is the post-office box.
inline const QString PoBoxMarker = QStringLiteral(" PoBox=");

// Quoted-printable lines are cut at this length, soft breaks included.
inline constexpr int QuotedPrintableLineLength = 76;

OutgoingCard ContactToVCard(const Contact& contact);
// A vCard 2.1, CR LF ended lines after an empty first line; non-ASCII values in
// quoted-printable UTF-8, cut into lines of at most QuotedPrintableLineLength characters by
// soft line breaks.
QString VCardText(const OutgoingCard& card);
// A vCard 3.0 as a vCard file holds it: UTF-8, values escaped, lines folded at 75 bytes,
// the picture as a BASE64 PHOTO.
QString VCardFileText(const OutgoingCard& card);
