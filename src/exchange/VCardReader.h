#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One line of a vCard, unfolded and decoded: "group.NAME;PARAM=a,b:value".
struct VCardProperty {
    QString group;
    QString name; // upper case
    // Parameter names in upper case; a TYPE list gives one entry per type, and a vCard 2.1
    // bare word ("HOME", "QUOTED-PRINTABLE") counts as a TYPE or an ENCODING.
    QList<QPair<QString, QString>> parameters;
    // The value as it stands in the card once quoted-printable and the character set are
    // decoded; backslash escapes are still in place.
    QString value;
    // The bytes of a BASE64 ("b") value; empty for text values.
    QByteArray binary;

    QString parameter(const QString& name) const; // the first value; empty when absent
    QStringList types() const;                    // upper case
    bool hasType(const QString& type) const;
    // The value with its escapes resolved: "\n" is a line break, "\," a comma, "\;" a semicolon.
    QString text() const;
    // A structured value (N, ADR) split at its unescaped semicolons, each part unescaped.
    QStringList components() const;
};

// One card between BEGIN:VCARD and END:VCARD.
struct VCard {
    QString version; // "2.1", "3.0", "4.0", or empty when the card names none
    QList<VCardProperty> properties;

    const VCardProperty* property(const QString& name) const; // the first; null when none
    QList<const VCardProperty*> all(const QString& name) const;
    // FN, or else the name parts of N in reading order.
    QString displayName() const;
    // The preferred e-mail address, or else the first.
    QString email() const;
};

// What a vCard file held: every whole card, and one message for each thing that could not be
// read. A file that cannot be read at all gives no cards and one problem.
struct VCardFile {
    QList<VCard> cards;
    QStringList problems; // translated, for the user
};

// Reads vCards 2.1, 3.0 and 4.0: folded lines, quoted-printable with its soft line breaks,
// CHARSET, BASE64 values and TYPE lists. Text without a CHARSET is UTF-8, or Windows-1252
// where it is not valid UTF-8. A card left without its END is not taken.
VCardFile ParseVCards(const QByteArray& bytes);
VCardFile ReadVCardFile(const QString& path);
