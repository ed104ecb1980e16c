#pragma once

#include "ContactLifecycle.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "FixedClock.h"
#include "ProgramDirectory.h"
#include "ProgramHome.h"
#include "ProgramState.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <memory>

// The criteria the next search applies, as the Search page would give them.
struct CriteriaView : ContactLifecycleView {
    SearchCriteria criteria;
    void setContactCaptions(const QString&, const QString&) override {}
    SearchCriteria searchCriteria() const override { return criteria; }
};

// The four tables of a fresh program directory, with the contact rules installed and start-up
// over, as the running program has them.
struct ContactWorld {
    ProgramHome home;
    FixedClock clock;
    int saveCounter = 0;
    std::unique_ptr<ContactTables> tables;
    ContactSnapshots snapshots;
    ContactSearch search{snapshots};
    std::unique_ptr<ContactLifecycle> lifecycle;
    CriteriaView view;

    ContactWorld()
    {
        ProgramState::StartupInProgress = false;
        ProgramState::ClosingInProgress = false;
        QDir().mkpath(ProgramDirectory::dataDirectory());
        tables = std::make_unique<ContactTables>(ProgramDirectory::dataDirectory());
        lifecycle =
            std::make_unique<ContactLifecycle>(*tables, snapshots, search, clock, saveCounter);
        lifecycle->setView(&view);
        lifecycle->install();
        tables->openContactTables();
        tables->openPeopleTables();
        lifecycle->RebuildIndexes();
    }
    ~ContactWorld() { tables->closeAll(); }

    Table& photos() { return tables->ClientDataSetPhotos; }
    Table& memberships() { return tables->ClientDataSetNamesGroups; }

    // A new contact with its first membership row.
    qint64 addContact(const QString& name, const QString& group = {}, const QString& phone = {})
    {
        memberships().append();
        photos().setString(QStringLiteral("Name"), name);
        photos().setString(QStringLiteral("PhoneHome"), phone);
        memberships().setString(QStringLiteral("Group"), group);
        memberships().post();
        return photos().asInteger(QStringLiteral("Ordem"));
    }

    // One more membership row for an existing contact.
    void joinToGroup(qint64 ordem, const QString& group)
    {
        lifecycle->SyncContactToMembership(QString::number(ordem));
        lifecycle->newContactFlag = false;
        memberships().append();
        memberships().setString(QStringLiteral("Group"), group);
        memberships().post();
    }

    // Every contact's value of a field, in key order.
    QStringList contactValues(const QString& field)
    {
        QStringList values;
        for (photos().first(); !photos().eof(); photos().next())
            values << photos().asString(field);
        return values;
    }
};

