#include "ContactGroups.h"
#include "ContactLifecycle.h"

#include "ContactTables.h"

QString GroupValue(const QString& name)
{
    if (name.left(10).compare(QLatin1String("VELTRANO:\\"), Qt::CaseInsensitive) == 0)
        return name;
    return QStringLiteral("GROUP:\\") + name;
}

bool JoinToGroup(ContactTables& tables, ContactLifecycle& lifecycle, const QString& groupValue)
{
    Table& memberships = tables.ClientDataSetNamesGroups;
    try {
        const Bookmark current = memberships.bookmark();
        const qint64 contact = memberships.asInteger(QStringLiteral("OrderPhotos"));
        // Saving a row takes the key of the contact the contacts table stands on, which need
        // not follow the rows while a range is walked with the views detached.
        if (!lifecycle.SyncContactToMembership(QString::number(contact)))
            return false;
        lifecycle.newContactFlag = false; // the row joins an existing contact
        memberships.insert();
        memberships.setInteger(QStringLiteral("OrderPhotos"), contact);
        memberships.setString(QStringLiteral("Group"), groupValue);
        memberships.post();
        if (memberships.bookmarkValid(current))
            memberships.gotoBookmark(current);
        return true;
    } catch (const TableError&) {
        memberships.cancel();
        return false;
    }
}
