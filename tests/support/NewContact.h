#pragma once

#include "Contact.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <utility>

class Table;

// A contact a test puts into the tables: its fields as a contact value, the membership rows
// that file it into folders and groups, and any table field stored exactly as given.
//     NewContact("Ann").with(&Contact::city, "Porto").in("GROUP:\\Friends")
class NewContact {
public:
    explicit NewContact(const QString& name) { m_contact.name = name; }
    explicit NewContact(Contact contact) : m_contact(std::move(contact)) {}

    template <class Value, class Given> NewContact& with(Value Contact::*field, Given&& value)
    {
        m_contact.*field = std::forward<Given>(value);
        return *this;
    }
    // A table field stored as given over the contact value, for what the value cannot hold
    // (a date with a time of day, say). A byte array goes into a blob field.
    NewContact& stored(const QString& field, const QVariant& value);
    // One more membership row, in this folder or group; "" is the plain row.
    NewContact& in(const QString& group);

    const Contact& contact() const { return m_contact; }
    // The groups of its membership rows as given; none when no `in` was given.
    const QStringList& groups() const { return m_groups; }

    // Fills the contacts table's row being inserted or edited.
    void writeTo(Table& photos) const;

private:
    Contact m_contact;
    QList<std::pair<QString, QVariant>> m_stored;
    QStringList m_groups;
};
