#pragma once

#include "Contact.h"
#include "ContactTables.h"
#include "ProgramHome.h"

#include <QStringList>

// A fresh program directory with the four contact tables of its data directory, not open yet:
// whoever installs handlers on the tables opens them afterwards, as start-up does.
class ContactHome {
public:
    ProgramHome home;
    ContactTables tables;

    ContactHome();

    void openTables();
    Table& photos() { return tables.ClientDataSetPhotos; }
    Table& memberships() { return tables.ClientDataSetNamesGroups; }
    // A file of the data directory.
    QString dataFile(const QString& name) const;
    // Every contact's value of a field, in key order, as the open contacts table has them.
    QStringList contactValues(const QString& field);
    // Every contact in key order, without what the store gives each (key, UID, time of change).
    QList<Contact> contactsAsGiven();
};
