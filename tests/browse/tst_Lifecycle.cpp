/*
 * Drives a ContactWorld through the Contact page's steps and checks the two tables, the snapshots
 * and the search indexes after each step. init gives every test a fresh world and cleanup drops
 * it, so no test sees another test's rows. gotoMembership moves the membership cursor. indexState
 * flattens the value lists, the shared-origin count and a name search into strings, and
 * indexStateBuiltHere gives the strings that a rebuild on the calling thread produces, which the
 * background builds must equal. RebuildsInTheBackgroundFrom changes a static threshold and
 * restores it when it goes out of scope.
 */
#include "ContactWorld.h"
#include "DayNumber.h"

#include <QtTest>
#include <limits>

#include <sqlite3.h>

class LifecycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContactWorld> m_world;

    ContactWorld& world() { return *m_world; }
    Table& photos() { return world().photos(); }
    Table& memberships() { return world().memberships(); }

    // Add, fill in, Validate: what the Contact page's buttons do to the tables.
    qint64 addContact(const QString& name, const QString& nameOriginal = {})
    {
        // Returns the new contact's key, which the tests then match against OrderPhotos in
        // membership rows and pass to findKey.
        return world().add(NewContact(name).with(&Contact::nameOriginal, nameOriginal));
    }

    bool gotoMembership(qint64 ordem, const QString& group)
    {
        // Scans from the first row, so the cursor is left on the match when there is one.
        // RemoveCurrentRow callers rely on this. A QString() group matches the row that has no
        // group.
        for (memberships().first(); !memberships().eof(); memberships().next())
            if (memberships().asInteger("OrderPhotos") == ordem &&
                memberships().asString("Group") == group)
                return true;
        return false;
    }

    // What a build of the indexes leaves: the value lists, the contacts under a shared origin
    // name, and the rows a search for a name shows.
    QStringList indexState(const QString& name)
    {
        const SearchLists& lists = world().search.lists;
        QStringList state;
        // Entries 0 to 4 are the five lists, each joined with '|'. Entry 5 is the shared-origin
        // count, then comes "searched" or "not searched", then one "Order OrderPhotos" line per
        // result row. The tests use indexOf("searched") and at(5) to pick out these parts.
        for (const SortedStringList* list : {&lists.FolderSet, &lists.MembershipKeys,
                                             &lists.GroupNames, &lists.TreatmentValues,
                                             &lists.GenderValues})
            state << QStringList(list->items().cbegin(), list->items().cend()).join(u'|');
        state << QString::number(world().snapshots.originalNameIndex.entries(SharedOrigin).size());
        SearchCriteria criteria;
        criteria.searchView = true;
        criteria.name = name;
        state << (world().search.RunSearch(criteria) ? "searched" : "not searched");
        for (const SearchResultEntry& entry : world().search.SearchResult())
            state << QStringLiteral("%1 %2").arg(entry.Order).arg(entry.OrderPhotos);
        return state;
    }
    static inline const QString SharedOrigin = QStringLiteral("/photos/shared.jpg");

    // Rebuilds in the background from this many membership rows on; 0 is as over a million.
    struct RebuildsInTheBackgroundFrom {
        // Members are initialised before the constructor body runs, so was holds the value in
        // force before this guard, and the destructor puts that value back.
        const int was = ContactLifecycle::BuildInBackgroundFrom;
        explicit RebuildsInTheBackgroundFrom(int rows)
        {
            // The threshold is static, so it holds for every later rebuild in the process until
            // the guard is destroyed.
            ContactLifecycle::BuildInBackgroundFrom = rows;
        }
        ~RebuildsInTheBackgroundFrom() { ContactLifecycle::BuildInBackgroundFrom = was; }
    };
    // What a rebuild on the spot makes of the tables as they stand.
    QStringList indexStateBuiltHere(const QString& name)
    {
        // With the threshold at int's maximum no table reaches it, so RebuildIndexes builds on
        // this thread and indexState reads finished indexes.
        const RebuildsInTheBackgroundFrom never(std::numeric_limits<int>::max());
        world().lifecycle.RebuildIndexes();
        return indexState(name);
    }

private slots:
    void init() { m_world = std::make_unique<ContactWorld>(); }
    void cleanup() { m_world.reset(); }

    void validatingSavesContactThenMembership()
    {
        // Appending a membership row also starts a new contact, which puts photos into Insert and
        // switches the buttons to Validate and Cancel.
        memberships().append();
        QCOMPARE(photos().state(), TableState::Insert);
        QCOMPARE(world().view.captions, QStringList({"Validate", "Cancel"}));
        photos().setString("Name", "Ann  Lee");
        // One post on the membership row saves the contact first and then the row, which takes the
        // new contact's Ordem as OrderPhotos.
        memberships().post();

        QCOMPARE(photos().state(), TableState::Browse);
        QCOMPARE(photos().recordCount(), 1);
        // The UID is 36 characters and upper-case. The name keeps its double blank as typed.
        QCOMPARE(photos().asString("UID").size(), 36);
        QCOMPARE(photos().asString("UID"), photos().asString("UID").toUpper());
        QCOMPARE(photos().asDate("ModificationTime"), DayNumber::fromDateTime(world().clock.now()));
        QCOMPARE(memberships().recordCount(), 1);
        QCOMPARE(memberships().asInteger("OrderPhotos"), photos().asInteger("Ordem"));
        QCOMPARE(memberships().asString("Name"), QStringLiteral("Ann  Lee"));
        QCOMPARE(world().saveCounter, 1);
        QVERIFY(world().search.snapshotsStale);
        QVERIFY(world().lifecycle.membershipSaved);
        QCOMPARE(world().view.captions, QStringList({"New contact", "Delete contact"}));
    }

    void cancellingAnAddKeepsNothing()
    {
        memberships().append();
        photos().setString("Name", "Nobody");
        // Cancelling memberships and then photos leaves both tables empty, and the save counter
        // shows that nothing was written.
        memberships().cancel();
        photos().cancel();
        QCOMPARE(photos().recordCount(), 0);
        QCOMPARE(memberships().recordCount(), 0);
        QCOMPARE(world().view.captions, QStringList({"New contact", "Delete contact"}));
        QCOMPARE(world().saveCounter, 0);
    }

    void editingKeepsTheUidAndPutsBothTablesInEdit()
    {
        addContact("Ana");
        const QString uid = photos().asString("UID");
        // Editing the contact puts the membership row into Edit as well, so one post saves both.
        // The counter reaches 2: one save for the add and one for this edit.
        photos().edit();
        QCOMPARE(memberships().state(), TableState::Edit);
        photos().setString("Company", "Padaria");
        memberships().post();
        QCOMPARE(photos().asString("UID"), uid);
        QCOMPARE(photos().asString("Company"), QStringLiteral("Padaria"));
        QCOMPARE(world().saveCounter, 2);
    }

    void aContactDiesWithItsLastMembership()
    {
        const qint64 ana = addContact("Ana", "/photos/ana.jpg");
        // Ana ends up with a row without a group and a Friends row, and Bruno shares her origin
        // name, so the origin index holds two entries.
        QVERIFY(world().join(ana, "GROUP:\\Friends"));
        addContact("Bruno", "/photos/ana.jpg");
        world().lifecycle.RebuildIndexes();
        QCOMPARE(memberships().recordCount(), 2); // Ana shown once, Bruno once
        QCOMPARE(world().snapshots.originalNameIndex.entries("/photos/ana.jpg").size(), 2);

        QVERIFY(gotoMembership(ana, QString()));
        // Removing one of Ana's rows keeps her contact, because another row still points at her.
        QVERIFY(world().lifecycle.RemoveCurrentRow());
        QVERIFY(photos().findKey({ana}));

        world().lifecycle.RebuildIndexes();
        QVERIFY(gotoMembership(ana, "GROUP:\\Friends"));
        // Removing her last row deletes the contact and only her origin-index entry; Bruno's entry
        // stays.
        QVERIFY(world().lifecycle.RemoveCurrentRow());
        QVERIFY(!photos().findKey({ana}));
        QVERIFY(!world().snapshots.originalNameIndex.hasEntry("/photos/ana.jpg", ana));
        QCOMPARE(world().snapshots.originalNameIndex.entries("/photos/ana.jpg").size(), 1);
        QCOMPARE(photos().recordCount(), 1);
    }

    void aContactIsFoundUnderItsNewOriginOnly()
    {
        const qint64 ana = addContact("Ana", "/photos/ana.jpg");
        const qint64 bruno = addContact("Bruno", "/photos/ana.jpg");
        QVERIFY(gotoMembership(ana, QString()));
        photos().edit();
        photos().setString("NameOriginal", "/photos/ana-2.jpg");
        // The post moves Ana's entry to the new origin name without a rebuild, and Bruno stays
        // under the old one.
        memberships().post();
        const OriginalNameIndex& index = world().snapshots.originalNameIndex;
        QVERIFY(!index.hasEntry("/photos/ana.jpg", ana));
        QVERIFY(index.hasEntry("/photos/ana.jpg", bruno));
        QVERIFY(index.hasEntry("/photos/ana-2.jpg", ana));
    }

    void newContactsInGroupViewJoinTheShownGroup_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local group") << "Friends" << "GROUP:\\Friends";
        // A shown group that already carries its prefix is stored unchanged, while a bare name
        // such as Friends gets "GROUP:\\" in front.
        QTest::newRow("online group, any case") << "veltrano:\\acc\\Contacts\\Work"
                                                << "veltrano:\\acc\\Contacts\\Work";
        QTest::newRow("no group view") << QString() << QString();
    }

    void newContactsInGroupViewJoinTheShownGroup()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        world().view.group = shown;
        addContact("Ana");
        QCOMPARE(memberships().asString("Group"), expected);
    }

    void aRefusedContactSaveKeepsNoMembership()
    {
        addContact("Ana");
        sqlite3* db = nullptr;
        // A second connection adds a trigger to the photos file, so every later contact insert
        // aborts while the world's tables stay open.
        sqlite3_open(world().tables.ClientDataSetPhotos.fileName().toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON data BEGIN SELECT RAISE(ABORT, 'no'); END",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        memberships().append();
        photos().setString("Name", "Refused");
        // The refused post leaves both tables in Browse and adds no contact. The membership count
        // is read after ReopenTable, so it comes from the reloaded table.
        memberships().post();
        QCOMPARE(memberships().state(), TableState::Browse);
        QCOMPARE(photos().state(), TableState::Browse);
        QCOMPARE(photos().recordCount(), 1);
        QVERIFY(ReopenTable(memberships()));
        QCOMPARE(memberships().recordCount(), 1); // no row pointing at Ana by mistake
        QCOMPARE(world().saveCounter, 1);
    }

    void syncFollowsTheMembershipRow()
    {
        const qint64 ana = addContact("Ana");
        const qint64 bruno = addContact("Bruno");
        // Moving the membership cursor moves photos to the contact with that Ordem.
        memberships().first();
        QCOMPARE(photos().asInteger("Ordem"), ana);
        memberships().next();
        QCOMPARE(photos().asInteger("Ordem"), bruno);
        // Key 999 belongs to neither of the two contacts, so the sync reports failure.
        QVERIFY(!world().lifecycle.SyncContactToMembership("999"));
    }

    // A start-up or an import over many rows shows every contact once at once, its computed
    // fields filled, while the rest is built on another thread; what that build brings is what
    // a build here brings.
    void aBuildInTheBackgroundEqualsABuildHere()
    {
        world().add(NewContact("Ana")
                        .with(&Contact::nameOriginal, SharedOrigin)
                        .with(&Contact::treatment, QStringLiteral("Dr."))
                        .in("GROUP:\\Friends"));
        world().add(NewContact("Bruno")
                        .with(&Contact::nameOriginal, SharedOrigin)
                        .with(&Contact::gender, QStringLiteral("M")));
        world().add(NewContact("Carla").in("Work\\Porto"));
        // "r" occurs in Bruno and Carla but not in Ana, so two result lines follow "searched".
        const QStringList builtHere = indexStateBuiltHere("r");
        QCOMPARE(builtHere.mid(builtHere.indexOf("searched") + 1).size(), 2); // Bruno, Carla
        // A threshold of 0 sends every rebuild in this test to the background, including the one
        // RebuildIndexes starts in the second pass.
        const RebuildsInTheBackgroundFrom background(0);
        for (const bool atStartUp : {true, false}) {
            if (atStartUp) {
                world().lifecycle.RebuildIndexesInBackground();
                QVERIFY(ReopenTable(memberships()));
            } else {
                world().lifecycle.RebuildIndexes();
            }
            // Straight after the start the build is still pending, yet all three rows can already
            // be read, with Ana first.
            QVERIFY(world().lifecycle.indexBuildPending());
            QCOMPARE(memberships().recordCount(), 3);
            memberships().first();
            QCOMPARE(memberships().asString("Name"), QStringLiteral("Ana"));
            // QTRY_VERIFY keeps running the event loop until the flag clears or it times out, so
            // the result from the other thread can arrive.
            QTRY_VERIFY(!world().lifecycle.indexBuildPending());
            QCOMPARE(indexState("r"), builtHere);
        }
    }

    // A save or a delete made during the build waits for it: a contact still dies with its
    // last row, and nothing saved is missing from the indexes afterwards.
    void savesDuringTheBuildWaitForIt()
    {
        const qint64 ana = addContact("Ana", SharedOrigin);
        addContact("Bruno", SharedOrigin);
        const RebuildsInTheBackgroundFrom background(0);
        world().lifecycle.RebuildIndexesInBackground();
        QVERIFY(world().lifecycle.indexBuildPending());
        QVERIFY(gotoMembership(ana, QString()));
        // RemoveCurrentRow returns only after the pending build has finished, as the check that
        // follows shows, so Ana's removal is applied to complete indexes.
        QVERIFY(world().lifecycle.RemoveCurrentRow());
        QVERIFY(!world().lifecycle.indexBuildPending());
        QVERIFY(!photos().findKey({ana}));
        addContact("Carla");

        const QStringList afterwards = indexState("");
        QCOMPARE(afterwards.mid(afterwards.indexOf("searched") + 1).size(), 2); // Bruno, Carla
        QCOMPARE(afterwards.at(5), QStringLiteral("1")); // Bruno alone under the shared origin
        // indexStateBuiltHere sets its own guard and restores the threshold to 0 when it returns.
        QCOMPARE(indexStateBuiltHere(""), afterwards);
    }

    void erasingAllContactsEmptiesTheTables()
    {
        addContact("Ana");
        addContact("Bruno");
        world().lifecycle.EraseAllContacts();
        QVERIFY(photos().isEmpty());
        QVERIFY(memberships().isEmpty());
        QCOMPARE(world().snapshots.contactSnapshotIndex.count(), 0);
        // Erasing clears the snapshot index and the search index as well as both tables.
        QCOMPARE(world().search.searchIndex().SearchIndexCount(), 0);
    }
};

QTEST_GUILESS_MAIN(LifecycleTest)
#include "tst_Lifecycle.moc"
