#pragma once

#include <QList>
#include <QMap>
#include <QString>

// What the table files hold, read through a connection of their own: the contacts by key with
// the fields the journeys touch, and every membership row.
struct StoredContact {
    QString name;
    QString phoneHome;
    QString observations;
    qint64 day = 0; // 0 when the contact has no date
};

struct StoredMembership {
    qint64 order = 0;
    QString group;
    qint64 contact = 0;
    bool operator==(const StoredMembership&) const = default;
};

struct StoredContacts {
    QMap<qint64, StoredContact> contacts;
    QList<StoredMembership> memberships; // by key

    // Reads the two table files of a data directory; a table that cannot be read fails the
    // test that asked.
    static StoredContacts read(const QString& dataDirectory);

    // The names of the contacts, sorted; a contact counts once however many rows it has.
    QStringList names() const;
    // The contact called `name`; fails when there is not exactly one.
    qint64 keyOf(const QString& name) const;
    // The contact called `name`, under the same condition.
    StoredContact contact(const QString& name) const { return contacts.value(keyOf(name)); }
    // Problems of integrity: rows that point at no contact, contacts with no row.
    QStringList integrityProblems() const;
};
