// A keystroke that lengthens a search text looks only among the contacts the last search
// matched. Whatever happens between two keystrokes (a text shortened or moved to another field,
// a contact renamed, added or deleted, the indexes rebuilt, other criteria switched on), the
// result must be the one a search over every contact gives.
#include "ContactWorld.h"
#include "TextFold.h"

#include <QtTest>

namespace {

struct Person {
    QString name, city;
    bool picture = false;
};

const Person people[] = {
    {"Ana Lee", "Porto", true},    {"Anabela Reis", "Lisboa"},      {"Joana Dias", "Porto"},
    {"Bruno Silva", "Faro", true}, {"Mariana Costa", "Portimão"},   {"Nana Banana", "Lisboa", true},
    {"Luana Nunes", "Braga"},      {"Diana Santos", "Porto", true},
};

} // namespace

class SearchNarrowingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContactWorld> m_world;
    QMap<qint64, Person> m_people; // what the tables hold, by contact key
    QList<qint64> m_keys;          // of the people above, in their order

    ContactWorld& world() { return *m_world; }

    // The contacts a search over every contact shows: each whose texts hold the typed ones.
    QList<qint64> expected(const SearchCriteria& c) const
    {
        QList<qint64> keys;
        for (auto it = m_people.cbegin(); it != m_people.cend(); ++it)
            if (foldAZ(it->name).contains(foldAZ(c.name)) &&
                foldAZ(it->city).contains(foldAZ(c.city)) &&
                (c.photos != SearchCriteria::PhotoMode::WithPhotos || it->picture))
                keys << it.key();
        return keys;
    }

    QList<qint64> shown() const
    {
        QList<qint64> keys;
        for (const SearchResultEntry& entry : m_world->search.SearchResult())
            keys << entry.OrderPhotos;
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // A keystroke on the Search page: the criteria change and the search runs again.
    void type(const QString& name, const QString& city = {},
              SearchCriteria::PhotoMode photos = SearchCriteria::PhotoMode::All)
    {
        SearchCriteria c;
        c.searchView = true;
        c.name = name;
        c.city = city;
        c.photos = photos;
        world().view.criteria = c;
        QVERIFY(world().search.RunSearch(c));
        QCOMPARE(shown(), expected(c));
    }

    // Shows every contact and moves to the plain row of this one.
    void gotoContact(qint64 key)
    {
        world().view.criteria = SearchCriteria();
        world().lifecycle.ReapplyFilter();
        Table& memberships = world().memberships();
        for (memberships.first(); !memberships.eof(); memberships.next())
            if (memberships.asInteger("OrderPhotos") == key)
                return;
        QFAIL("the contact has no row");
    }

    void rename(qint64 key, const QString& name)
    {
        gotoContact(key);
        world().photos().edit();
        world().photos().setString("Name", name);
        world().memberships().post();
        m_people[key].name = name;
    }

    void remove(qint64 key)
    {
        gotoContact(key);
        QVERIFY(world().lifecycle.RemoveCurrentRow());
        m_people.remove(key);
    }

    qint64 add(const Person& person)
    {
        NewContact contact(person.name);
        contact.with(&Contact::city, person.city);
        if (person.picture)
            contact.with(&Contact::picture, QByteArray("jpeg"));
        const qint64 key = world().add(contact);
        m_people.insert(key, person);
        return key;
    }

private slots:
    void init()
    {
        m_world = std::make_unique<ContactWorld>();
        m_people.clear();
        m_keys.clear();
        for (const Person& person : people)
            m_keys << add(person);
        world().lifecycle.RebuildIndexes();
    }
    void cleanup() { m_world.reset(); }

    void typingAndErasing()
    {
        for (const char* name : {"a", "an", "ana", "anan", "ana", "an", "nan", "n a", "N A", ""})
            type(name);
    }

    void otherFieldsAndCriteria()
    {
        type("an", "p");
        type("an", "po");
        type("ana", "por");
        type("ana", ""); // the city is no longer asked
        type("ana", "porto");
        type("", "porto"); // nor the name
        type("a", "", SearchCriteria::PhotoMode::WithPhotos);
        type("an", "", SearchCriteria::PhotoMode::WithPhotos);
        type("ana"); // contacts without a picture are back
    }

    void contactsChangingBetweenKeystrokes()
    {
        type("ana");
        rename(m_keys[3], "Bruno Canana"); // not shown by the last search, now found
        type("anan");
        rename(m_keys[5], "Nana"); // shown, now lost
        type("anan");
        const qint64 ananias = add({"Ananias Sousa", "Faro"});
        type("anani");
        remove(ananias);
        type("ananias");
        type("ana");
        world().join(m_keys[2], "GROUP:\\Friends"); // Joana, shown once all the same
        type("anan");
        type("ana");
    }

    void rebuildBetweenKeystrokes()
    {
        type("ana");
        rename(m_keys[3], "Bruno Canana");
        // Every contact takes a new place in the index, Bruno the one he had before.
        world().lifecycle.RebuildIndexes();
        type("anan");
    }
};

QTEST_GUILESS_MAIN(SearchNarrowingTest)
#include "tst_SearchNarrowing.moc"
