/*
 * Adds and joins contacts the way the Contact page does. A membership row is appended and the
 * contact written into the contacts table's row, but only the membership row is posted; the key is
 * read from the contacts table afterwards, so saving the contact is left to the rules that post
 * runs. Each group after the first then goes through joinThroughRules. That call first makes the
 * membership table follow the saved contact and then appends its own row.
 */
#include "ContactRules.h"

#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactTables.h"

namespace {

const QString GroupField = QStringLiteral("Group");

} // namespace

qint64 addThroughRules(ContactTables& tables, ContactLifecycle& lifecycle,
                       const NewContact& contact)
{
    Table& photos = tables.ClientDataSetPhotos;
    Table& memberships = tables.ClientDataSetNamesGroups;
    memberships.append();
    contact.writeTo(photos);
    const QStringList& groups = contact.groups();
    if (!groups.isEmpty())
        memberships.setString(GroupField, groups.first());
    memberships.post();
    const qint64 key = photos.asInteger(ContactField::Ordem);
    // groups.mid(1) is empty for zero or one group, so the loop only runs from the second group
    // on. Not finding the contact just keyed aborts the whole test run.
    for (const QString& group : groups.mid(1))
        if (!joinThroughRules(tables, lifecycle, key, group))
            qFatal("the contact just added cannot be found");
    return key;
}

bool joinThroughRules(ContactTables& tables, ContactLifecycle& lifecycle, qint64 contact,
                      const QString& group)
{
    Table& memberships = tables.ClientDataSetNamesGroups;
    // Brings the membership table to the contact with this key; false returns here before anything
    // is appended.
    if (!lifecycle.SyncContactToMembership(QString::number(contact)))
        return false;
    lifecycle.newContactFlag = false;
    memberships.append();
    memberships.setString(GroupField, group);
    memberships.post();
    return true;
}
