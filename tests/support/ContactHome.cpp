/*
 * Builds the four contact tables over the data directory of the program directory made by `home`,
 * and reads the open contacts table back for tests. It can give each row as a contact with its
 * store-given key, UID and time of change dropped, or one field of every row as text.
 */
#include "ContactHome.h"

#include "ProgramDirectory.h"

#include <QDir>

namespace {

// The data directory of the program directory just set up, made if missing.
QString madeDataDirectory()
{
    const QString directory = ProgramDirectory::dataDirectory();
    QDir().mkpath(directory);
    return directory;
}

} // namespace

// `home` is declared before `tables`, so its directory and environment are in place before
// madeDataDirectory runs in this initializer.
ContactHome::ContactHome() : tables(madeDataDirectory()) {}

void ContactHome::openTables()
{
    tables.openContactTables();
    tables.openPeopleTables();
}

QString ContactHome::dataFile(const QString& name) const
{
    return QDir(ProgramDirectory::dataDirectory()).filePath(name);
}

QList<Contact> ContactHome::contactsAsGiven()
{
    QList<Contact> contacts;
    // Walks the whole contacts table from its first row, whatever row was current before; the
    // cursor is left past the last row.
    for (photos().first(); !photos().eof(); photos().next()) {
        Contact contact = readContact(photos());
        // Key, UID and time of change are cleared so the result compares equal to contacts a test
        // builds, which carry none of them.
        contact.key = 0;
        contact.uid.clear();
        contact.modificationTime.reset();
        contacts << contact;
    }
    return contacts;
}

QStringList ContactHome::contactValues(const QString& field)
{
    QStringList values;
    for (photos().first(); !photos().eof(); photos().next())
        values << photos().asString(field);
    return values;
}
