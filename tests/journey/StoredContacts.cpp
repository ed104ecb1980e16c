/*
 * Reads the two table files of a data directory into memory through queryTableFile and answers the
 * questions the journey tests ask of them. read fills the contacts map, keyed by the first column
 * of photos.txt, and the membership list in order of its first column. The other members only look
 * at that snapshot. A file that cannot be queried marks the current test failed, but whatever was
 * read is still returned.
 */
#include "StoredContacts.h"

#include "TableFileQuery.h"

#include <QDir>
#include <QSet>
#include <QTest>

StoredContacts StoredContacts::read(const QString& dataDirectory)
{
    StoredContacts stored;
    const QDir data(dataDirectory);
    const bool contactsRead = queryTableFile(
        data.filePath(QStringLiteral("photos.txt")),
        R"(SELECT "Ordem", "Name", "PhoneHome", "Observations", "Date" FROM data)",
        [&](const TableFileRow& row) {
            // QMap::insert replaces, so a key repeated in photos.txt keeps only its last row. The
            // date column is cut to a whole number.
            stored.contacts.insert(row.integer(0), {row.text(1), row.text(2), row.text(3),
                                                    qint64(row.number(4))});
        });
    const bool membershipsRead = queryTableFile(
        data.filePath(QStringLiteral("namesGroups.txt")),
        R"(SELECT "Order", "Group", "OrderPhotos" FROM data ORDER BY 1)",
        [&](const TableFileRow& row) {
            stored.memberships.append({row.integer(0), row.text(1), row.integer(2)});
        });
    // Both queries run before the check, so a failure of the first still lets the second fill
    // memberships.
    if (!contactsRead || !membershipsRead)
        QTest::qFail("the table files cannot be read", __FILE__, __LINE__);
    return stored;
}

QStringList StoredContacts::names() const
{
    QStringList names;
    for (const StoredContact& contact : contacts)
        names << contact.name;
    names.sort();
    return names;
}

qint64 StoredContacts::keyOf(const QString& name) const
{
    QList<qint64> keys;
    for (auto it = contacts.cbegin(); it != contacts.cend(); ++it)
        if (it->name == name)
            keys << it.key();
    // A count other than 1 covers both no match and duplicates. With no match, value(0, -1)
    // returns -1, and contact() then gets a default StoredContact unless -1 is a stored key.
    if (keys.size() != 1)
        QTest::qFail(
            qPrintable(QStringLiteral("%1 contacts are called \"%2\"").arg(keys.size()).arg(name)),
            __FILE__, __LINE__);
    return keys.value(0, -1);
}

QStringList StoredContacts::integrityProblems() const
{
    QStringList problems;
    QSet<qint64> referenced;
    // A contact referenced by several rows enters the set once. A row whose contact key is absent
    // is reported by its order value.
    for (const StoredMembership& row : memberships) {
        referenced.insert(row.contact);
        if (!contacts.contains(row.contact))
            problems << QStringLiteral("row %1 points at no contact").arg(row.order);
    }
    for (auto it = contacts.cbegin(); it != contacts.cend(); ++it)
        if (!referenced.contains(it.key()))
            problems << QStringLiteral("contact \"%1\" has no row").arg(it->name);
    return problems;
}
