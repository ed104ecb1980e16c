#pragma once

#include <QString>
#include <functional>

class ContactSnapshots;
class ContactTables;
class MailStore;
class SearchIndex;

struct HarvestCounts {
    qint32 scanned = 0;  // messages examined
    qint32 existing = 0; // senders met before in this scan, or already harvested
    qint32 invalid = 0;  // messages that could not be read, name no sender, or were not saved
    qint32 imported() const { return scanned - existing - invalid; }
};

struct HarvestHooks {
    // After each message: show the counts and let pending events run, the stop button's too.
    std::function<void(const HarvestCounts&)> afterMessage;
    std::function<bool()> stopWanted;
    // A new sender is about to become a contact.
    std::function<void(const QString& name)> adding;
    // The first message of the scan that could not be read.
    std::function<void()> firstUnreadable;
};

struct HarvestResult {
    HarvestCounts counts;
    // The message whose sender was the last one saved as a contact; empty when none was.
    QString lastHarvested;
    // Why the store could not be read or the contacts could not be saved (translated).
    QString failure;
};

// Makes contacts of the senders of received messages, in the group of harvested addresses.
// Expects the contact lifecycle installed on the tables.
class MailHarvest {
public:
    static inline const QString Group = QStringLiteral("EMAIL:\\mails");

    MailHarvest(ContactTables& tables, const ContactSnapshots& snapshots, const SearchIndex& index);

    // Reads the store from the message after `seed`; from its first message when the seed is
    // empty or no longer in the store. A sender becomes a contact unless its name and address
    // were met before in this scan or its address already belongs to a harvested contact.
    HarvestResult scan(const QString& storePath, const QString& seed, const HarvestHooks& hooks);
    // The same for the senders of a store already open, from where it stands.
    HarvestResult harvest(MailStore& store, const HarvestHooks& hooks);

private:
    ContactTables& m_tables;
    const ContactSnapshots& m_snapshots;
    const SearchIndex& m_index;
};
