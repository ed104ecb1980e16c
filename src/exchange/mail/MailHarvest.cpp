/*
 * Turns the senders of stored messages into contacts of the group Group. scan opens the store and
 * moves it past the seed message, reopening it when the seed is not found since the search has
 * read it to its end; harvest then reads each message, counts it, and adds each new sender through
 * one GroupMemberAppender inside one ImportBatch, calling the hooks for progress and stop
 * requests. The result's lastHarvested names the last message whose sender was saved, and is set
 * only when the batch ends without failure.
 */
#include "MailHarvest.h"

#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "ExchangeLog.h"
#include "ImportBatch.h"
#include "MailStore.h"
#include "SearchIndex.h"
#include "TranslateText.h"

#include <QSet>

namespace {

bool stopWanted(const HarvestHooks& hooks)
{
    // With no stopWanted hook the scan never stops early.
    return hooks.stopWanted && hooks.stopWanted();
}

// Moves the store past the seed; answers false when the seed is not in it.
bool skipThrough(MailStore& store, const QString& seed, const HarvestHooks& hooks)
{
    MailEnvelope envelope;
    for (;;) {
        const MailStore::Read read = store.next(envelope);
        if (read == MailStore::Read::End)
            return false;
        if (read == MailStore::Read::Message && envelope.messageId == seed)
            return true;
        // Skipped messages also reach afterMessage, with zero counts, so pending events and the
        // stop button still run; a stop answers true, and harvest then stops before reading.
        if (hooks.afterMessage)
            hooks.afterMessage({});
        if (stopWanted(hooks))
            return true;
    }
}

void cancelEdits(ContactTables& tables)
{
    // Drops an edit a failed add left open on either table, so the next sender does not start
    // inside it.
    for (Table* table : {&tables.ClientDataSetNamesGroups, &tables.ClientDataSetPhotos})
        if (table->isEditing())
            table->cancel();
}

} // namespace

MailHarvest::MailHarvest(ContactTables& tables, const ContactSnapshots& snapshots,
                         const SearchIndex& index)
    : m_tables(tables), m_snapshots(snapshots), m_index(index)
{
}

HarvestResult MailHarvest::scan(const QString& storePath, const QString& seed,
                                const HarvestHooks& hooks)
{
    HarvestResult result;
    std::unique_ptr<MailStore> store = OpenMailStore(storePath, result.failure);
    if (store && !seed.isEmpty() && !skipThrough(*store, seed, hooks)) {
        qCInfo(lcExchange) << "The last harvested message is no longer in the store; reading it"
                              " from its first message";
        store = OpenMailStore(storePath, result.failure);
    }
    if (!store)
        return result;
    return harvest(*store, hooks);
}

HarvestResult MailHarvest::harvest(MailStore& store, const HarvestHooks& hooks)
{
    HarvestResult result;

    // Addresses harvested before this scan, as they were when it began.
    QSet<QString> harvested;
    // Taken once before reading: contacts added by this scan are not in it, so only seen guards
    // against their repeats.
    for (const valoresDeTabelas& entry : m_index.entries())
        if (entry.Group == Group)
            if (const TmeuPhotosData* contact =
                    m_snapshots.contactSnapshotIndex.find(entry.OrderPhotos))
                harvested.insert(contact->text(TmeuPhotosData::EmailAddress).toString());

    HarvestCounts& counts = result.counts;
    QSet<QString> seen;
    QString lastAdded;
    QString saveFailure;
    bool unreadableMet = false;
    ImportBatch batch(m_tables);
    GroupMemberAppender appender(m_tables);
    MailEnvelope envelope;
    while (!stopWanted(hooks)) {
        const MailStore::Read read = store.next(envelope);
        if (read == MailStore::Read::End)
            break;
        ++counts.scanned;
        if (read == MailStore::Read::Unreadable) {
            ++counts.invalid;
            if (!unreadableMet && hooks.firstUnreadable)
                hooks.firstUnreadable();
            unreadableMet = true;
        } else if (envelope.senderAddress.isEmpty()) {
            ++counts.invalid;
            qCInfo(lcExchange) << "The message" << envelope.messageId << "names no sender";
        } else {
            const QString& address = envelope.senderAddress;
            const QString name = envelope.senderName.isEmpty() ? address : envelope.senderName;
            const QString sender = name + address;
            bool known = seen.contains(sender);
            if (!known) {
                seen.insert(sender);
                known = harvested.contains(address);
            }
            if (known) {
                ++counts.existing;
            } else {
                if (hooks.adding)
                    hooks.adding(name);
                Contact contact;
                contact.name = name;
                contact.nameOriginal = name;
                contact.emailAddress = address;
                try {
                    appender.add(contact, Group);
                    // Only a saved sender moves lastAdded; a failure counts the message as invalid
                    // and keeps the first error message for the result.
                    lastAdded = envelope.messageId;
                } catch (const TableError& error) {
                    cancelEdits(m_tables);
                    ++counts.invalid;
                    qCWarning(lcExchange) << "The sender" << address
                                          << "could not be saved:" << error.message();
                    if (saveFailure.isEmpty())
                        saveFailure = error.message();
                }
            }
        }
        if (hooks.afterMessage)
            hooks.afterMessage(counts);
    }
    // A batch failure replaces any single-add error and leaves lastHarvested empty.
    const QString batchFailure = batch.end();
    if (batchFailure.isEmpty())
        result.lastHarvested = lastAdded;
    else
        saveFailure = batchFailure;
    if (!saveFailure.isEmpty())
        result.failure = TranslateText(QStringLiteral("The contacts could not be saved:")) +
                         QLatin1Char('\n') + saveFailure;
    return result;
}
