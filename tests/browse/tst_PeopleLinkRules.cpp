/*
 * Checks the rules PeopleLinks installs on the people and link tables of a fresh ContactWorld.
 * init sets two hooks before install: searchEntryAdded records each entry as "text|order|email" in
 * m_listed, and newItemType gives every new people row the type Places. showContact moves the
 * membership cursor and calls followCurrentRow, and the link count seen afterwards depends on it.
 * refuse adds a trigger through a second SQLite connection, so saves fail in the table file while
 * the tables stay open.
 */
#include "ContactWorld.h"
#include "PeopleLinks.h"

#include <QtTest>

#include <sqlite3.h>

// The rules of the people and link tables under the contact rules: the new-row defaults, the
// filter that follows the current contact, and saves the table file refuses.
class PeopleLinkRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContactWorld> m_world;
    std::unique_ptr<PeopleLinks> m_links;
    QStringList m_listed;

    Table& people() { return m_world->tables.ClientDataSetPeople; }
    Table& links() { return m_world->tables.ClientDataSetPhotosPeople; }

    // Another connection makes the table file refuse every insert or update from now on.
    static void refuse(const Table& table, const char* operation)
    {
        sqlite3* db = nullptr;
        sqlite3_open(table.fileName().toUtf8().constData(), &db);
        // The trigger name includes the operation, so an INSERT refusal and an UPDATE refusal can
        // both sit on one file, as the last test needs.
        const QByteArray sql = QByteArray("CREATE TRIGGER refuse_") + operation + " BEFORE " +
                               operation + " ON data BEGIN SELECT RAISE(ABORT, 'refused'); END";
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // Moves to the contact's membership row, as a click in the views does.
    void showContact(qint64 ordem)
    {
        Table& memberships = m_world->memberships();
        for (memberships.first(); !memberships.eof(); memberships.next())
            if (memberships.asInteger("OrderPhotos") == ordem)
                return m_world->lifecycle.followCurrentRow();
        QFAIL("the contact has no membership row");
    }

private slots:
    void init()
    {
        m_world = std::make_unique<ContactWorld>();
        // Built on the world's tables, so it is released in cleanup before the world is.
        m_links = std::make_unique<PeopleLinks>(m_world->tables);
        m_listed.clear();
        m_links->searchEntryAdded = [this](const PeopleSearchEntry& entry) {
            m_listed << entry.text + QLatin1Char('|') + QString::number(entry.order) +
                            QLatin1Char('|') + entry.email;
        };
        // The hooks are set before install.
        m_links->newItemType = [] { return QStringLiteral("Places"); };
        m_links->install();
    }
    void cleanup()
    {
        // PeopleLinks goes first, before the world whose tables it was built on.
        m_links.reset();
        m_world.reset();
    }

    void newRowsTakeTheirDefaults()
    {
        const qint64 ana = m_world->add(NewContact("Ana"));
        showContact(ana);
        people().append();
        QCOMPARE(people().asString("Tipo"), QStringLiteral("Places"));
        people().setString("Name", "Porto");
        people().setString("Email", "porto@example.org");
        people().post();
        // The entry text puts the upper-cased type before the name, and 1 is the order of the
        // first people row.
        QCOMPARE(m_listed, QStringList{"PLACES - Porto|1|porto@example.org"});
        links().append();
        // A new link row defaults to the shown contact and to the current people row.
        QCOMPARE(links().asInteger("OrderPhotos"), ana);
        QCOMPARE(links().asInteger("OrderPeople"), people().asInteger("Order"));
        links().post();
        QCOMPARE(links().recordCount(), 1);
        QCOMPARE(links().asString("Name People"), QStringLiteral("Porto"));
    }

    void linksFollowTheCurrentContactAndNoneWhileOneIsAdded()
    {
        const qint64 ana = m_world->add(NewContact("Ana"));
        const qint64 bo = m_world->add(NewContact("Bo"));
        showContact(ana);
        QVERIFY(m_links->LinkContactTo("Friend", "People", true));
        QVERIFY(m_links->LinkContactTo("Wedding", "Event", true));
        showContact(bo);
        QVERIFY(m_links->LinkContactTo("Friend", "People", true));
        // Bo sees only his own link. Ana's two links come back once she is shown again.
        QCOMPARE(links().recordCount(), 1);
        showContact(ana);
        QCOMPARE(links().recordCount(), 2);
        // A contact being added has no key yet: nothing to link, nothing shown.
        m_world->memberships().append();
        QVERIFY(!m_links->LinkContactTo("Friend", "People", true));
        QVERIFY(ReopenTable(links()));
        QCOMPARE(links().recordCount(), 0);
        m_world->lifecycle.cancelCurrentContact();
        // Three links were made but only two people rows exist, because both contacts' "Friend"
        // tag uses the one Friend item.
        QCOMPARE(people().recordCount(), 2);
    }

    void refusedItemGoesBackToTheStoredOneOfThatName()
    {
        const qint64 ana = m_world->add(NewContact("Ana"));
        showContact(ana);
        QVERIFY(m_links->LinkContactTo("Friend", "People", true));
        QVERIFY(m_links->LinkContactTo("Wedding", "Event", true));
        refuse(people(), "INSERT");
        people().append();
        people().setString("Name", "Friend");
        people().post();
        // The refused insert leaves the cursor on the stored Friend row of type People, not on a
        // half-saved new row.
        QCOMPARE(people().state(), TableState::Browse);
        QCOMPARE(people().recordCount(), 2);
        QCOMPARE(people().asString("Name"), QStringLiteral("Friend"));
        QCOMPARE(people().asString("Tipo"), QStringLiteral("People"));
        // A tag whose item the file refuses links nothing.
        QVERIFY(!m_links->LinkContactTo("Colleague", "People", true));
        QCOMPARE(links().recordCount(), 2);
    }

    void refusedLinkGoesBackToTheStoredLink()
    {
        const qint64 ana = m_world->add(NewContact("Ana"));
        showContact(ana);
        QVERIFY(m_links->LinkContactTo("Friend", "People", true));
        QVERIFY(m_links->LinkContactTo("Wedding", "Event", true));
        links().first();
        const qint64 friendItem = links().asInteger("OrderPeople");
        refuse(links(), "UPDATE");
        links().edit();
        links().setString("Comments", "met at school");
        // The refused update puts the row back as stored: the same item and no comment.
        links().post();
        QCOMPARE(links().state(), TableState::Browse);
        QCOMPARE(links().asInteger("OrderPeople"), friendItem);
        QCOMPARE(links().asString("Comments"), QString());
        refuse(links(), "INSERT");
        // With inserts refused too, the tag links nothing, the count stays at 2 and the table is
        // back in Browse.
        QVERIFY(!m_links->LinkContactTo("Colleague", "People", true));
        QCOMPARE(links().recordCount(), 2);
        QCOMPARE(links().state(), TableState::Browse);
    }
};

QTEST_GUILESS_MAIN(PeopleLinkRulesTest)
#include "tst_PeopleLinkRules.moc"
