/*
 * Moves contacts between the local contact tables and a SyncML session. Outgoing,
 * ChooseSyncCommands walks the membership rows of the session's group, looks up each contact's
 * photos row and picks Add, Replace or Delete from the sync state's maps, which BuildSync writes
 * into the message. Incoming, ApplyServerItem and ApplyServerDelete turn server item IDs into
 * local LUIDs and contact UIDs through the sync state and write the tables inside one batch.
 * beginApplying and endApplying bracket that batch; endApplying saves the state before the batch
 * ends and restores the tables' orders and filter. Maps the server has not confirmed stay under
 * UNMAPPED until MapsConfirmed drops them, and AddUnconfirmedMaps queues them again.
 */
#include "SyncContactExchange.h"

#include "Contact.h"
#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"
#include "SyncLog.h"
#include "SyncState.h"
#include "TextHelpers.h"
#include "TranslateText.h"
#include "VCardContact.h"
#include "VCardPhoto.h"
#include "VCardReader.h"
#include "VCardWriter.h"

#include <QSet>

namespace {

// Keys under this name map a LUID key to a contact UID; under SOURCURI a server item key maps to a
// LUID.
const QString SmlLoUri = QStringLiteral("SMLLOURI");
const QString SourcUri = QStringLiteral("SOURCURI");
// A server item whose map the server has not confirmed yet: server item to LUID.
const QString UnmappedUri = QStringLiteral("UNMAPPED");
const QString GroupField = QStringLiteral("Group");
const QString OrderPhotosField = QStringLiteral("OrderPhotos");

QString modificationText(const Contact& contact)
{
    // A contact with no valid time gets a fixed text. The text is compared as a string with
    // LastSyncTime, which this format sorts in time order.
    if (!contact.modificationTime || !contact.modificationTime->isValid())
        return QStringLiteral("2000-01-01 10:10:10");
    return contact.modificationTime->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString itemPath(const QDomElement& command, const QString& side)
{
    // Reads Item/Target/LocURI or Item/Source/LocURI.
    return SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), side, QStringLiteral("LocURI")});
}

} // namespace

SyncContactExchange::SyncContactExchange(ContactTables& tables, ContactLifecycle& lifecycle,
                                         SyncState& state, SyncSessionValues& values,
                                         SyncMessageBuilder& builder)
    : m_tables(tables), m_lifecycle(lifecycle), m_state(state), m_values(values), m_builder(builder)
{
}

QString SyncContactExchange::luidKey(const QString& luid) const
{
    return SyncState::luidKey(m_values.hostPart(), luid);
}

QString SyncContactExchange::serverItemKey(const QString& serverId) const
{
    // Server URI, '+', then the item ID; with an empty ID this is the prefix shared by all of this
    // server's items.
    return m_values.ServerUri + QLatin1Char('+') + serverId;
}

QSet<QString> SyncContactExchange::unconfirmedLuids()
{
    QSet<QString> luids;
    // LUIDs of the items whose maps the server has not confirmed.
    for (const auto& [key, luid] : m_state.RecordsStartingWith(UnmappedUri, serverItemKey({})))
        luids.insert(luid);
    return luids;
}

void SyncContactExchange::AddUnconfirmedMaps()
{
    QSet<QString> pending;
    // Maps already queued this session are not queued twice: a stored map for server item 17 is
    // appended only when 17 is not pending.
    for (const auto& [serverId, luid] : std::as_const(m_builder.PendingMapItems))
        pending.insert(serverId);
    const qsizetype prefix = serverItemKey({}).size();
    for (const auto& [key, luid] : m_state.RecordsStartingWith(UnmappedUri, serverItemKey({}))) {
        const QString serverId = key.mid(prefix);
        if (!pending.contains(serverId))
            m_builder.PendingMapItems.append({serverId, luid});
    }
}

void SyncContactExchange::MapsConfirmed()
{
    // Once the server confirms, every UNMAPPED record of this server is dropped.
    for (const auto& [key, luid] : m_state.RecordsStartingWith(UnmappedUri, serverItemKey({})))
        m_state.DeleteSyncState(UnmappedUri, key);
}

void SyncContactExchange::BuildSync()
{
    QDomElement sync = m_builder.BeginSync();
    for (const OutgoingCommand& command : ChooseSyncCommands())
        addCommand(sync, command);
}

void SyncContactExchange::addCommand(QDomElement& sync, const OutgoingCommand& command)
{
    // A Delete carries the LUID only, no card.
    if (command.command == QLatin1String("Delete"))
        m_builder.AddDeleteCommand(sync, command.luid);
    else
        m_builder.AddItemCommand(sync, command.command, command.luid, command.vcard);
}

QList<SyncContactExchange::OutgoingCommand> SyncContactExchange::ChooseSyncCommands()
{
    QList<OutgoingCommand> commands;
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    const ContactFieldPositions positions(photos);
    const QString photosOrder = photos.indexFieldNames();
    // Ordering by Ordem lets findKey on a membership's OrderPhotos value reach its contact; the
    // caller's order comes back after the loop.
    photos.setIndexFieldNames(ContactField::Ordem);
    QSet<QString> seen;
    const QSet<QString> unconfirmed = unconfirmedLuids();
    {
        const ControlsDetached detached(memberships);
        const CurrentRowKept kept(memberships);
        for (memberships.first(); !memberships.eof(); memberships.next()) {
            // A null sessionGroup takes rows of every group.
            if (!sessionGroup.isNull() && memberships.asString(GroupField) != sessionGroup)
                continue;
            // A membership row with no photos row is skipped and its contact is not marked seen.
            if (!photos.findKey({memberships.asInteger(OrderPhotosField)}))
                continue;
            const Contact contact = readContact(photos, positions);
            seen.insert(contact.uid);
            QString command;
            QString luid = m_state.UidToLuid.value(contact.uid);
            // A contact with no LUID takes the next item counter as its LUID, and the map is
            // written before the Add is sent.
            if (luid.isEmpty()) {
                command = QStringLiteral("Add");
                luid = QString::number(m_values.ItemCounter++);
                m_state.SetSyncState(SmlLoUri, luidKey(luid), contact.uid);
            } else if (unconfirmed.contains(luid)) {
                // The contact is already marked seen, so an item waiting for its map is neither
                // sent again nor deleted.
                continue;
            } else {
                command = QStringLiteral("Replace");
                // Outside slow sync, and once a last sync time exists, only contacts changed
                // strictly after it are sent; an equal time is skipped.
                if (!m_values.SlowSync && !m_values.LastSyncTime.isEmpty() &&
                    !(modificationText(contact) > m_values.LastSyncTime))
                    continue;
            }
            const OutgoingCard card = ContactToVCard(contact);
            commands.append({command, luid, VCardText(card)});
            if (report)
                report(TranslateText(command == QLatin1String("Add")
                                         ? QStringLiteral("Sent to be added: ")
                                         : QStringLiteral("Sent to be replaced: ")) +
                       card.formattedName + QStringLiteral(" (LocURI=") + luid + QLatin1Char(')'));
        }
    }
    photos.setIndexFieldNames(photosOrder);
    // A slow sync sends no deletions.
    if (m_values.SlowSync)
        return commands;
    // The loop walks a copy while it deletes sync states.
    const QMap<QString, QString> known = m_state.UidToLuid;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (seen.contains(it.key()))
            continue;
        // The map is dropped for every UID not seen, but a Delete goes out only for a non-empty
        // UID.
        m_state.DeleteSyncState(SmlLoUri, luidKey(it.value()));
        if (it.key().isEmpty())
            continue;
        commands.append({QStringLiteral("Delete"), it.value(), QString()});
        if (report)
            report(TranslateText(QStringLiteral("Sent order to delete LocURI: ")) + it.value());
    }
    return commands;
}

void SyncContactExchange::beginApplying()
{
    // A nested call does nothing, so a session can hold one batch across many items while each
    // Apply call still works on its own.
    if (m_applying)
        return;
    m_applying = true;
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // The orders and the filter are kept here for endApplying to restore.
    m_photosOrder = photos.indexFieldNames();
    m_membershipsOrder = memberships.indexFieldNames();
    m_membershipsFiltered = memberships.isFiltered();
    m_tables.beginBatch();
    photos.disableControls();
    memberships.disableControls();
    // A row of the session can be hidden by the search the user left on.
    memberships.setFiltered(false);
}

QString SyncContactExchange::endApplying()
{
    if (!m_applying)
        return {};
    m_applying = false;
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    QString failure;
    // The maps of the items received reach the state file before the items reach the tables:
    // a program ended in between then finds a map to a contact it does not have, which the
    // server's next sending of the item fills, never a contact without its map, which would
    // come again as a second copy.
    QString stateError;
    // When the maps cannot be saved the received items are rolled back, so the tables never hold
    // items whose maps are lost.
    if (!m_state.SaveSyncState(&stateError)) {
        failure = m_state.path() + QStringLiteral(": ") + stateError;
        try {
            m_tables.rollbackBatch();
        } catch (const TableError& error) {
            qCWarning(lcSync) << "The items received could not be dropped:" << error.message();
        }
    }
    // endBatch runs only after the state was saved; its answer becomes the failure.
    if (failure.isEmpty())
        failure = m_tables.endBatch();
    // Restoration is tried even after a failure, and the controls come back in the reverse order
    // of their disabling.
    try {
        photos.setIndexFieldNames(m_photosOrder);
        memberships.setIndexFieldNames(m_membershipsOrder);
        memberships.setFiltered(m_membershipsFiltered);
    } catch (const TableError& error) {
        qCWarning(lcSync) << "The tables' orders could not be restored:" << error.message();
    }
    memberships.enableControls();
    photos.enableControls();
    if (!failure.isEmpty())
        qCWarning(lcSync) << "The items received were not saved:" << failure;
    return failure;
}

bool SyncContactExchange::findContact(const QString& uid)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    // The order changes only when needed; an empty UID is never searched.
    if (photos.indexFieldNames() != ContactField::UID)
        photos.setIndexFieldNames(ContactField::UID);
    return !uid.isEmpty() && photos.findKey({uid});
}

bool SyncContactExchange::findSessionRow(qint64 contactKey)
{
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    if (memberships.indexFieldNames() != OrderPhotosField)
        memberships.setIndexFieldNames(OrderPhotosField);
    // findKey stops on the first row with this key; the loop walks the following rows with the
    // same OrderPhotos until one belongs to the session's group.
    if (!memberships.findKey({contactKey}))
        return false;
    for (; !memberships.eof() && memberships.asInteger(OrderPhotosField) == contactKey; memberships.next())
        if (sessionGroup.isNull() || memberships.asString(GroupField) == sessionGroup)
            return true;
    return false;
}

QString SyncContactExchange::ApplyServerItem(const QDomElement& command)
{
    QString status = QStringLiteral("201");
    m_values.NothingMore = false;
    // Only a batch begun by this call is ended by it.
    const bool ownBatch = !m_applying;
    if (ownBatch)
        beginApplying();

    QString luid = itemPath(command, QStringLiteral("Target"));
    QString serverId;
    QString uid;
    // A Target means the server already holds our LUID for the item.
    bool lookUp = !luid.isEmpty();
    if (luid.isEmpty()) {
        serverId = itemPath(command, QStringLiteral("Source"));
        // Without a Target, the server's item ID is looked up for a LUID, else the next counter
        // value is taken; either way the map is queued and kept as unconfirmed.
        luid = m_state.GetSyncState(SourcUri, serverItemKey(serverId));
        lookUp = !luid.isEmpty();
        if (luid.isEmpty())
            luid = QString::number(m_values.ItemCounter++);
        m_builder.PendingMapItems.append({serverId, luid});
        m_state.SetSyncState(UnmappedUri, serverItemKey(serverId), luid);
    }
    if (lookUp)
        uid = m_state.GetSyncState(SmlLoUri, luidKey(luid));
    // The item counts as known only when its LUID already maps to a UID.
    const bool known = !uid.isEmpty();
    if (!known) {
        uid = NewGuidText();
        m_state.SetSyncState(SmlLoUri, luidKey(luid), uid);
        m_state.SetSyncState(SourcUri, serverItemKey(serverId), luid);
    }

    const QString data = SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), QStringLiteral("Data")});
    // With no data only the maps change, and the answer is 201.
    if (data.isEmpty()) {
        if (ownBatch)
            endApplying();
        return status;
    }

    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    try {
        const VCardFile parsed = ParseVCards(data.toUtf8());
        if (parsed.cards.isEmpty()) {
            qCWarning(lcSync) << "A card from the server could not be read; LUID" << luid;
        } else {
            const VCard& card = parsed.cards.first();
            Contact contact;
            // A known contact found by UID is edited, and is given a membership row in the
            // session's group when it has none; anything else becomes a new membership row.
            if (known && findContact(uid)) {
                const qint64 key = photos.asInteger(ContactField::Ordem);
                contact = readContact(photos);
                if (!findSessionRow(key)) {
                    m_lifecycle.SyncContactToMembership(QString::number(key));
                    m_lifecycle.newContactFlag = false;
                    memberships.append();
                    memberships.setString(GroupField, sessionGroup.isNull() ? QString() : sessionGroup);
                } else {
                    memberships.edit();
                }
                // Photos go back to Ordem order with the cursor on the contact found by UID before
                // the edit begins.
                photos.setIndexFieldNames(ContactField::Ordem);
                photos.findKey({key});
                photos.edit();
            } else {
                memberships.append();
                memberships.setString(GroupField, sessionGroup.isNull() ? QString() : sessionGroup);
            }
            TakeVCardFields(card, contact);
            const VCardPhotoOutcome photo = TakeVCardPhoto(card, contact);
            if (const QString problem = VCardPhotoProblem(photo, contact.name); !problem.isEmpty()) {
                qCWarning(lcSync).noquote() << "LUID" << luid << problem;
                if (report)
                    report(problem);
            }
            // Set after the card's fields are taken, so the contact keeps the UID mapped to its
            // LUID.
            contact.uid = uid;
            writeContact(photos, contact);
            memberships.post();
            // 200 for a replaced contact, 201 for an added one; an unreadable card or a failed
            // save keeps the starting 201.
            status = known ? QStringLiteral("200") : QStringLiteral("201");
            if (report)
                report(TranslateText(known ? QStringLiteral("Replaced:") : QStringLiteral("Added:")) +
                       contact.name + QStringLiteral(" (LocURI=") + luid + QLatin1Char(')'));
        }
    } catch (const TableError& error) {
        qCWarning(lcSync) << "A server item could not be saved:" << error.message();
        // Pending edits on both tables are cancelled so the batch does not go on with a
        // half-written item.
        try {
            if (memberships.isEditing())
                memberships.cancel();
            if (photos.isEditing())
                photos.cancel();
        } catch (const TableError& cancelError) {
            qCWarning(lcSync) << "The refused item could not be cancelled:" << cancelError.message();
        }
    }
    if (ownBatch)
        endApplying();
    return status;
}

QString SyncContactExchange::ApplyServerDelete(const QDomElement& command)
{
    QString status = QStringLiteral("201");
    m_values.NothingMore = false;
    const QString luid = itemPath(command, QStringLiteral("Target"));
    // An empty or unmapped Target still answers 201 and opens no batch.
    if (luid.isEmpty())
        return status;
    const QString uid = m_state.GetSyncState(SmlLoUri, luidKey(luid));
    if (uid.isEmpty())
        return status;
    const bool ownBatch = !m_applying;
    if (ownBatch)
        beginApplying();
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    try {
        if (findContact(uid)) {
            const QString name = photos.asString(ContactField::Name);
            // Only the session's membership row is deleted. The status and the dropped map come
            // before the deletion, so both stand even if it fails.
            if (findSessionRow(photos.asInteger(ContactField::Ordem))) {
                status = QStringLiteral("200");
                m_state.DeleteSyncState(SmlLoUri, luidKey(luid));
                bool removed = true;
                try {
                    memberships.deleteRecord();
                } catch (const TableError& error) {
                    qCWarning(lcSync) << "A contact the server deleted could not be removed:" << error.message();
                    removed = false;
                }
                if (report)
                    report(TranslateText(removed ? QStringLiteral("Deleted:") : QStringLiteral("Failed to delete:")) + name);
            } else if (report) {
                // The contact exists but has no row in the session's group.
                report(TranslateText(QStringLiteral("Failed to delete unkown LocURI: ")) + luid);
            }
        }
    } catch (const TableError& error) {
        qCWarning(lcSync) << "A server deletion could not be applied:" << error.message();
    }
    if (ownBatch)
        endApplying();
    return status;
}

void SyncContactExchange::StoreServerAnchor(const QString& anchor)
{
    // The anchor is keyed by host URL, database and the fixed suffix, so each server database
    // keeps its own.
    m_state.SetSyncState(QStringLiteral("SyncMLen"),
                         m_values.SessionHostUrl + m_values.SessionDatabase + QStringLiteral("NEXTrecebido="),
                         anchor);
}
