/*
 * Writes contacts and membership rows straight into the tables, with no rules run. ContactStore
 * wires the membership table's computed fields to the snapshots before it opens the tables. add
 * refreshes the snapshot right after saving each contact, so the membership rows saved next
 * compute their contact columns from it.
 */
#include "ContactStore.h"

#include "ContactFields.h"

qint64 saveContact(Table& photos, const NewContact& contact)
{
    photos.append();
    contact.writeTo(photos);
    photos.post();
    return photos.asInteger(ContactField::Ordem);
}

void saveMembership(Table& memberships, qint64 contact, const QString& group)
{
    memberships.append();
    memberships.setInteger(QStringLiteral("OrderPhotos"), contact);
    memberships.setString(QStringLiteral("Group"), group);
    memberships.post();
}

ContactStore::ContactStore()
{
    // Installed before openTables, as the tables are meant to open only after their handlers are
    // set.
    memberships().onCalcFields = [this](Table& t) { snapshots.fillComputedFields(t); };
    openTables();
}

qint64 ContactStore::add(const NewContact& contact)
{
    const qint64 key = saveContact(photos(), contact);
    snapshots.RefreshSnapshot(photos());
    // A contact that names no group gets one row with a null group, the plain row.
    const QStringList groups = contact.groups().isEmpty() ? QStringList{QString()} : contact.groups();
    for (const QString& group : groups)
        saveMembership(memberships(), key, group);
    return key;
}
