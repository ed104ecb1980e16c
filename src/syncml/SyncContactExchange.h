#pragma once

#include "SyncMessageBuilder.h"

#include <QSet>
#include <QString>
#include <functional>

class ContactLifecycle;
class ContactTables;
class SyncState;

// Which contacts a session sends, and what the server's items do to the contact tables.
//
// The session's contacts are the membership rows of the browse view whose Group is the
// session's group value; a null group value takes every row of the browse view. Items received
// look for and make rows with that same group value (the plain row when it is null), so a
// contact received in one session is among those the next session sends.
class SyncContactExchange : public ServerCommandHandler {
public:
    SyncContactExchange(ContactTables& tables, ContactLifecycle& lifecycle, SyncState& state,
                        SyncSessionValues& values, SyncMessageBuilder& builder);

    QString sessionGroup;
    std::function<void(const QString&)> report; // one line of the session report, translated

    // One Add, Replace or Delete to send.
    struct OutgoingCommand {
        QString command;
        QString luid;
        QString vcard; // empty for a Delete
    };
    // The commands the session sends, Adds and Replaces first, with their report lines and the
    // state records they make.
    QList<OutgoingCommand> ChooseSyncCommands();
    // The Sync command with all of them.
    void BuildSync();
    void addCommand(QDomElement& sync, const OutgoingCommand& command);

    // Server items are applied between these two, the rows of every group visible; the
    // saves of one answer reach the table files together.
    void beginApplying();
    // Answers why the saves could not be completed; empty when they were.
    QString endApplying();

    // The server's items this side holds but whose maps the server has not confirmed: a
    // session cut short after the items arrived. They go into the next Map, and they are not
    // sent back before it, or the server would take them for new items of this side.
    void AddUnconfirmedMaps();
    // A session ended well: the server has every map sent.
    void MapsConfirmed();

    QString ApplyServerItem(const QDomElement& command) override;
    QString ApplyServerDelete(const QDomElement& command) override;
    void StoreServerAnchor(const QString& anchor) override;

private:
    QString luidKey(const QString& luid) const;
    QString serverItemKey(const QString& serverId) const;
    QSet<QString> unconfirmedLuids();
    // Puts the membership table on the contact's row of the session; false when it has none.
    bool findSessionRow(qint64 contactKey);
    bool findContact(const QString& uid);

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    SyncState& m_state;
    SyncSessionValues& m_values;
    SyncMessageBuilder& m_builder;
    bool m_applying = false;
    QString m_photosOrder, m_membershipsOrder;
    bool m_membershipsFiltered = false;
};
