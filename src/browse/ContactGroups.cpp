#include "ContactGroups.h"
#include "BrowseLog.h"
#include "ContactLifecycle.h"

#include "ContactTables.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"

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
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The contact could not join the group:" << error.message();
        memberships.cancel();
        return false;
    }
}

void JoinShownRows(ContactTables& tables, bool fromCursor, const std::function<bool()>& joinCurrent,
                   const std::function<bool(int joined)>& goOn)
{
    Table& memberships = tables.ClientDataSetNamesGroups;
    const ControlsDetached detached(memberships);
    const CurrentRowKept kept(memberships);
    const qint64 last = memberships.asInteger(QStringLiteral("Order"));
    fromCursor ? memberships.last() : memberships.first();
    bool stop = memberships.isEmpty();
    int joined = 0;
    qint64 processed = -1;
    while (!stop && processed != last) {
        processed = memberships.asInteger(QStringLiteral("Order"));
        stop = !joinCurrent();
        if (!stop && ++joined % 100 == 0)
            stop = !goOn(joined);
        fromCursor ? memberships.prior() : memberships.next();
    }
}

namespace {

struct RowPlace {
    qint64 contact;
    QString group;
};

RowPlace placeOf(const Table& memberships)
{
    return {memberships.asInteger(QStringLiteral("OrderPhotos")),
            memberships.asString(QStringLiteral("Group"))};
}

// Saves the current row with another contact and group. A save writes the key of the contact
// the contacts table stands on, so that table goes to the new contact first; the search then
// finds the row by what it holds now.
bool storePlace(ContactTables& tables, ContactLifecycle& lifecycle, const RowPlace& place)
{
    if (!lifecycle.SyncContactToMembership(QString::number(place.contact)))
        return false;
    Table& memberships = tables.ClientDataSetNamesGroups;
    memberships.edit();
    memberships.setInteger(QStringLiteral("OrderPhotos"), place.contact);
    memberships.setString(QStringLiteral("Group"), place.group);
    memberships.post();
    return true;
}

} // namespace

bool SwapMembershipRows(ContactTables& tables, ContactLifecycle& lifecycle, qint64 first,
                        qint64 second)
{
    Table& memberships = tables.ClientDataSetNamesGroups;
    try {
        if (!memberships.findKey({first}))
            return false;
        const RowPlace firstPlace = placeOf(memberships);
        if (!memberships.findKey({second}))
            return false;
        const RowPlace secondPlace = placeOf(memberships);
        const bool swapped = storePlace(tables, lifecycle, firstPlace) &&
                             memberships.findKey({first}) &&
                             storePlace(tables, lifecycle, secondPlace);
        memberships.findKey({second});
        return swapped;
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The two rows could not change places:" << error.message();
        memberships.cancel();
        return false;
    }
}
