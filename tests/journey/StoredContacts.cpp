#include "StoredContacts.h"

#include <QDir>
#include <QSet>
#include <QTest>
#include <sqlite3.h>

namespace {

// Runs a query over a table file opened read-only, handing every row to `take`.
template <class Take> bool eachRow(const QString& path, const char* sql, Take take)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    while (ok) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            break;
        ok = step == SQLITE_ROW;
        if (ok)
            take(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

QString text(sqlite3_stmt* statement, int column)
{
    const void* value = sqlite3_column_text16(statement, column);
    return value ? QString::fromUtf16(static_cast<const char16_t*>(value)) : QString();
}

} // namespace

StoredContacts StoredContacts::read(const QString& dataDirectory)
{
    StoredContacts stored;
    const QDir data(dataDirectory);
    const bool contactsRead =
        eachRow(data.filePath(QStringLiteral("photos.txt")),
                R"(SELECT "Ordem", "Name", "PhoneHome", "Observations", "Date" FROM data)",
                [&](sqlite3_stmt* row) {
                    stored.contacts.insert(sqlite3_column_int64(row, 0),
                                           {text(row, 1), text(row, 2), text(row, 3),
                                            qint64(sqlite3_column_double(row, 4))});
                });
    const bool membershipsRead = eachRow(
        data.filePath(QStringLiteral("namesGroups.txt")),
        R"(SELECT "Order", "Group", "OrderPhotos" FROM data ORDER BY 1)", [&](sqlite3_stmt* row) {
            stored.memberships.append(
                {sqlite3_column_int64(row, 0), text(row, 1), sqlite3_column_int64(row, 2)});
        });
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
