/*
 * Checks ContactSearch against an in-memory ContactStore of five contacts, one of whom has two
 * membership rows. Before each test, init adds the contacts, builds the snapshots and the search
 * index, and filters the memberships table through the search's AcceptRow, so the table shows only
 * what the last RunSearch selected. Results are checked by mapping each entry's OrderPhotos back
 * to a contact name, in result order. Besides the criteria table, the tests cover link matching,
 * the start-up guard, rows added after a search, deletion bookkeeping and the value lists built
 * for the criteria fields.
 */
#include "ContactSearch.h"
#include "ContactStore.h"
#include "ProgramState.h"

#include <QtTest>

namespace {

// One contact's fields as the tests give them; an empty string is stored as an empty field.
struct Person {
    const char* name;
    const char* groups; // ";"-separated; "" is the plain row
    const char* treatment = "";
    const char* gender = "";
    const char* phoneHome = "";
    const char* phoneWork = "";
    const char* city = "";
    // Day number of the stored date. Zero stores no date, and such a contact (Élio) passes "until
    // this date" but not "from this date".
    int day = 0;
    // Whether a picture blob is stored; the photo modes select on it.
    bool picture = false;
};

// Fixture rows in the order they are added, which is also the order results come out in. Ana's
// leading ';' gives her an empty-group row plus a Friends row, six membership rows in all.
// Treatments and genders differ only in case, and the two Évora spellings differ in the case of
// the accented letter.
const Person people[] = {
    {"Ana Lee", ";GROUP:\\Friends", "Mr.", "f", "21 111 222", "91 333 444", "Porto", 38000, true},
    {"Bruno Silva", "GROUP:\\Family", "mrs.", "M", "", "93 555 666", "Lisboa", 38010},
    {"Carla Dias", "GROUP:\\Family\\Cousins", "", "F", "", "", "Évora", 38020, true},
    {"Élio Costa", "GROUP:\\Family2", "MR.", "", "", "", "évora", 0},
    {"Duarte Reis", "VELTRANO:\\acc\\Contacts\\Work", "Dr.", "M", "", "", "Faro", 38005},
};

// The person as a contact with a membership row in each of its groups; its date is stored at
// six in the evening, a time date searches ignore.
NewContact contactOf(const Person& person)
{
    NewContact contact(QString::fromUtf8(person.name));
    contact.with(&Contact::treatment, QString::fromUtf8(person.treatment))
        .with(&Contact::gender, QString::fromUtf8(person.gender))
        .with(&Contact::phoneHome, QString::fromUtf8(person.phoneHome))
        .with(&Contact::phoneWork, QString::fromUtf8(person.phoneWork))
        .with(&Contact::city, QString::fromUtf8(person.city));
    // A zero day skips the field entirely rather than storing day 0.
    if (person.day)
        contact.stored(QStringLiteral("Date"), person.day + 0.75);
    if (person.picture)
        contact.with(&Contact::picture, QByteArray("jpeg"));
    // Splitting "" gives one empty string, so a person with no groups still gets one plain row;
    // ";GROUP:\\Friends" gives "" and then Friends, so the plain row comes first.
    for (const QString& group : QString::fromUtf8(person.groups).split(';'))
        contact.in(group);
    return contact;
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContactStore> m_store;
    std::unique_ptr<ContactSearch> m_search;
    QHash<QString, qint64> m_keys; // contact name -> Ordem

    // Looks up each entry's OrderPhotos by scanning every stored key, so names follow the result's
    // order. A key that belongs to no fixture person adds nothing.
    QStringList resultNames()
    {
        QStringList names;
        for (const SearchResultEntry& entry : m_search->SearchResult())
            for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
                if (it.value() == entry.OrderPhotos)
                    names << it.key();
        return names;
    }

private slots:
    // Runs before every test function and every data row, so each starts from the full
    // five-contact store, whatever the previous test added or deleted.
    void init()
    {
        m_store = std::make_unique<ContactStore>();
        m_search = std::make_unique<ContactSearch>(m_store->snapshots);
        // After a RunSearch, the filtered table holds only the membership rows the result shows.
        m_store->memberships().setOnFilterRecord(
            [this](Table& t) { return m_search->AcceptRow(t); });
        m_store->memberships().setFiltered(true);
        for (const Person& person : people)
            m_keys.insert(QString::fromUtf8(person.name), m_store->add(contactOf(person)));
        m_search->RebuildSnapshots(m_store->photos());
        m_search->BuildSearchIndex(m_store->memberships());
        // RunSearch refuses to run while this flag is set; noSearchDuringStartUp sets it, and init
        // clears it again for the next test.
        ProgramState::StartupInProgress = false;
    }

    void cleanup()
    {
        // The search is released before the store it was built from, the reverse of their
        // creation.
        m_search.reset();
        m_store.reset();
    }

    void criteria_data()
    {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        const QStringList everybody{"Ana Lee", "Bruno Silva", "Carla Dias", "Élio Costa",
                                    "Duarte Reis"};
        // Search page criteria with searchView set and nothing else asked.
        const auto search = [] {
            SearchCriteria c;
            c.searchView = true;
            return c;
        };
        SearchCriteria c;
        // Default criteria list Ana once, although she has two rows.
        QTest::newRow("no criteria: every contact once") << c << everybody;
        c = search();
        QTest::newRow("search view without criteria") << c << everybody;
        // "ar" occurs in Carla and Duarte and in none of the other three names.
        c.name = "ar";
        QTest::newRow("name folds a to z") << c << QStringList{"Carla Dias", "Duarte Reis"};
        // "é" finds nobody, not even Élio, whose name holds only the capital É. Letters outside a
        // to z match only in the case typed.
        c.name = "é";
        QTest::newRow("only a to z fold") << c << QStringList{};
        c = search();
        // "évora" matches Élio's city but not Carla's "Évora", for the same reason.
        c.city = "évora";
        QTest::newRow("accented city as typed") << c << QStringList{"Élio Costa"};
        c = search();
        c.phone = "333";
        QTest::newRow("any phone") << c << QStringList{"Ana Lee"};
        // Ana's phones are "21 111 222" and "91 333 444". "222   91" spans the end of one and the
        // start of the other, while "22291", with nothing between, finds no one.
        c.phone = "222   91";
        QTest::newRow("phone across the separator") << c << QStringList{"Ana Lee"};
        c.phone = "22291";
        QTest::newRow("phone without the separator") << c << QStringList{};
        c = search();
        // The whole treatment is compared, ignoring case: "Mr." takes "Mr." and "MR." but not
        // "mrs.", and "Mrs." takes only "mrs.".
        c.TreatmentSelection = "Mr.";
        QTest::newRow("treatment Mr. in any case") << c << QStringList{"Ana Lee", "Élio Costa"};
        c.TreatmentSelection = "Mrs.";
        QTest::newRow("treatment Mrs. excludes Mr.") << c << QStringList{"Bruno Silva"};
        c = search();
        c.GenderSelection = "F";
        QTest::newRow("gender upper-cased") << c << QStringList{"Ana Lee", "Carla Dias"};
        c = search();
        c.photos = SearchCriteria::PhotoMode::WithPhotos;
        QTest::newRow("with photos") << c << QStringList{"Ana Lee", "Carla Dias"};
        c.photos = SearchCriteria::PhotoMode::WithoutPhotos;
        QTest::newRow("without photos") << c << QStringList{"Bruno Silva", "Élio Costa", "Duarte Reis"};
        c = search();
        // Each folder is wrapped in asterisks and matched as a whole path. Family selects Bruno,
        // but neither Carla's Family\Cousins nor Élio's Family2.
        c.FolderSelection = "*GROUP:\\Family**GROUP:\\Friends*";
        QTest::newRow("folders as whole paths") << c << QStringList{"Ana Lee", "Bruno Silva"};
        c.FolderSelection = "*GROUP:\\Family2**GROUP:\\Friends*";
        QTest::newRow("two folders do not select the empty one")
            << c << QStringList{"Ana Lee", "Élio Costa"};
        // "**" alone is the empty folder, which only Ana's plain row has.
        c.FolderSelection = "**";
        QTest::newRow("the empty folder alone") << c << QStringList{"Ana Lee"};
        c = search();
        c.dateMode = SearchCriteria::DateMode::ThisDate;
        c.firstDay = 38010;
        // Dates are stored three quarters into the day, yet ThisDate on 38010 still finds Bruno.
        QTest::newRow("this date ignores the time") << c << QStringList{"Bruno Silva"};
        c.dateMode = SearchCriteria::DateMode::UntilThisDate;
        QTest::newRow("until this date") << c << QStringList{"Ana Lee", "Bruno Silva", "Élio Costa", "Duarte Reis"};
        c.dateMode = SearchCriteria::DateMode::FromThisDate;
        // The day itself is included: Bruno on 38010 and Carla on 38020.
        QTest::newRow("from this date") << c << QStringList{"Bruno Silva", "Carla Dias"};
        c.dateMode = SearchCriteria::DateMode::BetweenDates;
        c.firstDay = 38005;
        c.secondDay = 38010;
        // Both ends are included: Duarte on 38005 and Bruno on 38010. The order follows the adds,
        // not the dates.
        QTest::newRow("between dates") << c << QStringList{"Bruno Silva", "Duarte Reis"};
        c.firstDay = 38010;
        c.secondDay = 38005;
        // The bounds are not swapped, so a first day after the second finds nobody.
        QTest::newRow("between dates reversed") << c << QStringList{};
        c = SearchCriteria();
        c.groupView = true;
        c.searchView = true;
        // Group view ignores the Search page criteria, so "nobody" still finds contacts.
        c.name = "nobody";
        // "Family" takes the GROUP: Family group and its nested Cousins group, but not Family2.
        c.groupText = "Family";
        QTest::newRow("group view with nested groups, criteria ignored")
            << c << QStringList{"Bruno Silva", "Carla Dias"};
        c.groupText = "VELTRANO:\\acc\\Contacts\\Work";
        QTest::newRow("online group") << c << QStringList{"Duarte Reis"};
        c.groupText = "Friends";
        // Ana is listed once, through her Friends row alone.
        QTest::newRow("group view counts only the group's row") << c << QStringList{"Ana Lee"};
    }

    void criteria()
    {
        QFETCH(SearchCriteria, criteria);
        QFETCH(QStringList, expected);
        QVERIFY(m_search->RunSearch(criteria));
        QCOMPARE(resultNames(), expected);
    }

    void aContactInTwoFoldersShowsThroughItsFirstRow()
    {
        QVERIFY(m_search->RunSearch(SearchCriteria()));
        const SearchResultEntry first = m_search->SearchResult().front();
        QCOMPARE(first.OrderPhotos, m_keys.value("Ana Lee"));
        // Key 1 is her plain row, added before her Friends row, which gets key 2.
        QCOMPARE(first.Order, 1); // the plain row, not the Friends row
        Table& groups = m_store->memberships();
        QVERIFY(ReopenTable(groups));
        // Five rows, one per contact; her second row is filtered out.
        QCOMPARE(groups.recordCount(), 5);
    }

    void linksAllTogetherOrAtLeastOne()
    {
        SearchCriteria c;
        c.searchView = true;
        // Each LinkMatches pair holds a contact key and a count. With two people selected,
        // AllTogether keeps only Ana, whose count is 2, and AtLeastOne also keeps Carla, whose
        // count is 1.
        c.selectedPeople = 2;
        c.LinkMatches = {{qint32(m_keys.value("Ana Lee")), 2}, {qint32(m_keys.value("Carla Dias")), 1}};
        c.linkMode = SearchCriteria::LinkMode::AllTogether;
        QVERIFY(m_search->RunSearch(c));
        QCOMPARE(resultNames(), QStringList({"Ana Lee"}));
        c.linkMode = SearchCriteria::LinkMode::AtLeastOne;
        QVERIFY(m_search->RunSearch(c));
        QCOMPARE(resultNames(), QStringList({"Ana Lee", "Carla Dias"}));
    }

    void noSearchDuringStartUp()
    {
        ProgramState::StartupInProgress = true;
        QVERIFY(!m_search->RunSearch(SearchCriteria()));
        QCOMPARE(m_search->ResultCount(), 0);
    }

    void rowsAddedAfterTheSearchStayVisible()
    {
        SearchCriteria c;
        c.searchView = true;
        c.name = "Bruno";
        QVERIFY(m_search->RunSearch(c));
        Table& groups = m_store->memberships();
        QVERIFY(ReopenTable(groups));
        QCOMPARE(groups.recordCount(), 1);
        // A row for key 999, saved after the search, passes AcceptRow at once. Once it is indexed,
        // the next RunSearch leaves only Bruno's row.
        saveMembership(groups, 999, QString());
        QVERIFY(m_search->AcceptRow(groups));
        QCOMPARE(groups.recordCount(), 2);
        m_search->AddIndexEntry(groups);
        QVERIFY(m_search->RunSearch(c)); // the next search decides
        QVERIFY(ReopenTable(groups));
        QCOMPARE(groups.recordCount(), 1);
    }

    void deletingRowsFindsTheContactsLastMembership()
    {
        QVERIFY(m_search->RunSearch(SearchCriteria()));
        Table& groups = m_store->memberships();
        // Unfiltered, so findKey can reach Ana's Friends row, which the filter hides.
        groups.setFiltered(false);
        const qint32 ana = qint32(m_keys.value("Ana Lee"));

        // Ana's Friends row is not in the result (her plain row shows her): untouched.
        QVERIFY(groups.findKey({2}));
        ContactSearch::DeletionMemory friends = m_search->rememberDeletion(groups);
        // Position -1 marks a row that the result does not show.
        QCOMPARE(friends.position, -1);
        QCOMPARE(m_search->forgetDeletedRow(friends), ContactSearch::AfterDelete::Untouched);

        QVERIFY(groups.findKey({1}));
        ContactSearch::DeletionMemory plain = m_search->rememberDeletion(groups);
        QCOMPARE(plain.OrderPhotos, ana);
        QCOMPARE(plain.Name, QStringLiteral("Ana Lee"));
        groups.deleteRecord();
        // Her Friends row shows her now.
        QCOMPARE(m_search->forgetDeletedRow(plain),
                 ContactSearch::AfterDelete::ContactShownThroughAnotherRow);
        // Her result entry now goes through row 2, and the index counts five entries.
        QVERIFY(m_search->resultPosition(2) >= 0);
        QCOMPARE(m_search->searchIndex().SearchIndexCount(), 5);

        QVERIFY(m_search->RunSearch(SearchCriteria()));
        QVERIFY(groups.findKey({2}));
        friends = m_search->rememberDeletion(groups);
        // After a fresh search the Friends row is the shown one, so its memory holds a position.
        QVERIFY(friends.position >= 0);
        groups.deleteRecord();
        QCOMPARE(m_search->forgetDeletedRow(friends), ContactSearch::AfterDelete::ContactOrphaned);
        // Her membership key (ordem, a space, the group, then the name) leaves the lists with her
        // last row.
        QVERIFY(!m_search->lists.MembershipKeys.contains(QStringLiteral("%1 GROUP:\\FriendsAna Lee").arg(ana)));
    }

    void valueListsFollowTheRules()
    {
        const SearchLists& lists = m_search->lists;
        // Gender values are upper-cased and deduplicated, so "f", "F", "M", "M" and the empty
        // value give three entries.
        QCOMPARE(lists.GenderValues.items(), (std::vector<QString>{"", "F", "M"}));
        // Case duplicates keep the first spelling met, so Élio's "MR." folds into Ana's "Mr.".
        QCOMPARE(lists.TreatmentValues.items(), (std::vector<QString>{"", "Dr.", "Mr.", "mrs."}));
        // GROUP: groups are listed without the prefix and other groups by their full path; the
        // empty group is not listed.
        QCOMPARE(lists.GroupNames.items(),
                 (std::vector<QString>{"Family", "Family2", "Family\\Cousins", "Friends",
                                       "VELTRANO:\\acc\\Contacts\\Work"}));
        QVERIFY(lists.FolderSet.contains("\\"));
        QVERIFY(lists.FolderSet.contains("GROUP:\\Family\\"));
        // One key per membership row: Ana's two, plus one for each of the other four.
        QCOMPARE(lists.MembershipKeys.count(), 6);
    }
};

QTEST_GUILESS_MAIN(SearchTest)
#include "tst_Search.moc"
