#include "ContactLifecycle.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "ProgramState.h"
#include "DayNumber.h"
#include "FixedClock.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Records what the lifecycle shows and answers its questions like the main window would.
struct RecordingView : ContactLifecycleView {
    QStringList captions;
    QString group; // null: no group view
    void setContactCaptions(const QString& add, const QString& remove) override
    {
        captions = {add, remove};
    }
    QString shownGroup() const override { return group; }
};

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContactTables> m_tables;
    std::unique_ptr<ContactSnapshots> m_snapshots;
    std::unique_ptr<ContactSearch> m_search;
    std::unique_ptr<ContactLifecycle> m_lifecycle;
    FixedClock m_clock;
    RecordingView m_view;
    int m_saveCounter = 0;

    Table& photos() { return m_tables->ClientDataSetPhotos; }
    Table& memberships() { return m_tables->ClientDataSetNamesGroups; }

    // Add, fill in, Validate: what the Contact page's buttons do to the tables.
    qint64 addContact(const QString& name, const QString& nameOriginal = {})
    {
        memberships().append();
        photos().setString("Name", name);
        photos().setString("NameOriginal", nameOriginal);
        memberships().post();
        return photos().asInteger("Ordem");
    }

    void joinToGroup(qint64 ordem, const QString& group)
    {
        QVERIFY(m_lifecycle->SyncContactToMembership(QString::number(ordem)));
        m_lifecycle->newContactFlag = false;
        memberships().append();
        memberships().setString("Group", group);
        memberships().post();
    }

    bool gotoMembership(qint64 ordem, const QString& group)
    {
        for (memberships().first(); !memberships().eof(); memberships().next())
            if (memberships().asInteger("OrderPhotos") == ordem &&
                memberships().asString("Group") == group)
                return true;
        return false;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_tables = std::make_unique<ContactTables>(m_dir->path());
        m_snapshots = std::make_unique<ContactSnapshots>();
        m_search = std::make_unique<ContactSearch>(*m_snapshots);
        m_saveCounter = 0;
        m_view = RecordingView();
        m_lifecycle = std::make_unique<ContactLifecycle>(*m_tables, *m_snapshots, *m_search,
                                                         m_clock, m_saveCounter);
        m_lifecycle->setView(&m_view);
        m_lifecycle->install();
        m_tables->openContactTables();
        m_tables->openPeopleTables();
        ProgramState::StartupInProgress = false;
        m_lifecycle->RebuildIndexes();
    }

    void cleanup()
    {
        m_lifecycle.reset();
        m_search.reset();
        m_tables.reset();
        m_dir.reset();
    }

    void validatingSavesContactThenMembership()
    {
        memberships().append();
        QCOMPARE(photos().state(), TableState::Insert);
        QCOMPARE(m_view.captions, QStringList({"Validate", "Cancel"}));
        photos().setString("Name", "Ann  Lee");
        memberships().post();

        QCOMPARE(photos().state(), TableState::Browse);
        QCOMPARE(photos().recordCount(), 1);
        QCOMPARE(photos().asString("UID").size(), 36);
        QCOMPARE(photos().asString("UID"), photos().asString("UID").toUpper());
        QCOMPARE(photos().asDate("ModificationTime"), DayNumber::fromDateTime(m_clock.now()));
        QCOMPARE(memberships().recordCount(), 1);
        QCOMPARE(memberships().asInteger("OrderPhotos"), photos().asInteger("Ordem"));
        QCOMPARE(memberships().asString("Name"), QStringLiteral("Ann  Lee"));
        QCOMPARE(m_saveCounter, 1);
        QVERIFY(m_search->snapshotsStale);
        QVERIFY(m_lifecycle->membershipSaved);
        QCOMPARE(m_view.captions, QStringList({"New contact", "Delete contact"}));
    }

    void cancellingAnAddKeepsNothing()
    {
        memberships().append();
        photos().setString("Name", "Nobody");
        memberships().cancel();
        photos().cancel();
        QCOMPARE(photos().recordCount(), 0);
        QCOMPARE(memberships().recordCount(), 0);
        QCOMPARE(m_view.captions, QStringList({"New contact", "Delete contact"}));
        QCOMPARE(m_saveCounter, 0);
    }

    void editingKeepsTheUidAndPutsBothTablesInEdit()
    {
        addContact("Ana");
        const QString uid = photos().asString("UID");
        photos().edit();
        QCOMPARE(memberships().state(), TableState::Edit);
        photos().setString("Company", "Padaria");
        memberships().post();
        QCOMPARE(photos().asString("UID"), uid);
        QCOMPARE(photos().asString("Company"), QStringLiteral("Padaria"));
        QCOMPARE(m_saveCounter, 2);
    }

    void aContactDiesWithItsLastMembership()
    {
        const qint64 ana = addContact("Ana", "/photos/ana.jpg");
        joinToGroup(ana, "GROUP:\\Friends");
        addContact("Bruno", "/photos/ana.jpg");
        m_lifecycle->RebuildIndexes();
        QCOMPARE(memberships().recordCount(), 2); // Ana shown once, Bruno once
        QCOMPARE(m_snapshots->originalNameIndex.entries("/photos/ana.jpg").size(), 2);

        QVERIFY(gotoMembership(ana, QString()));
        QVERIFY(m_lifecycle->RemoveCurrentRow());
        QVERIFY(photos().findKey({ana}));

        m_lifecycle->RebuildIndexes();
        QVERIFY(gotoMembership(ana, "GROUP:\\Friends"));
        QVERIFY(m_lifecycle->RemoveCurrentRow());
        QVERIFY(!photos().findKey({ana}));
        QVERIFY(!m_snapshots->originalNameIndex.hasEntry("/photos/ana.jpg", ana));
        QCOMPARE(m_snapshots->originalNameIndex.entries("/photos/ana.jpg").size(), 1);
        QCOMPARE(photos().recordCount(), 1);
    }

    void newContactsInGroupViewJoinTheShownGroup_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local group") << "Friends" << "GROUP:\\Friends";
        QTest::newRow("online group, any case") << "veltrano:\\acc\\Contacts\\Work"
                                                << "veltrano:\\acc\\Contacts\\Work";
        QTest::newRow("no group view") << QString() << QString();
    }

    void newContactsInGroupViewJoinTheShownGroup()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        m_view.group = shown;
        addContact("Ana");
        QCOMPARE(memberships().asString("Group"), expected);
    }

    void aRefusedContactSaveKeepsNoMembership()
    {
        addContact("Ana");
        sqlite3* db = nullptr;
        sqlite3_open(m_tables->ClientDataSetPhotos.fileName().toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON data BEGIN SELECT RAISE(ABORT, 'no'); END",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        memberships().append();
        photos().setString("Name", "Refused");
        memberships().post();
        QCOMPARE(memberships().state(), TableState::Browse);
        QCOMPARE(photos().state(), TableState::Browse);
        QCOMPARE(photos().recordCount(), 1);
        QVERIFY(ReopenTable(memberships()));
        QCOMPARE(memberships().recordCount(), 1); // no row pointing at Ana by mistake
        QCOMPARE(m_saveCounter, 1);
    }

    void syncFollowsTheMembershipRow()
    {
        const qint64 ana = addContact("Ana");
        const qint64 bruno = addContact("Bruno");
        memberships().first();
        QCOMPARE(photos().asInteger("Ordem"), ana);
        memberships().next();
        QCOMPARE(photos().asInteger("Ordem"), bruno);
        QVERIFY(!m_lifecycle->SyncContactToMembership("999"));
    }

    void erasingAllContactsEmptiesTheTables()
    {
        addContact("Ana");
        addContact("Bruno");
        m_lifecycle->EraseAllContacts();
        QVERIFY(photos().isEmpty());
        QVERIFY(memberships().isEmpty());
        QCOMPARE(m_snapshots->contactSnapshotIndex.count(), 0);
        QCOMPARE(m_search->searchIndex().SearchIndexCount(), 0);
    }
};

QTEST_GUILESS_MAIN(LifecycleTest)
#include "tst_Lifecycle.moc"
