/*
 * Tests ContactTables through a ContactStore: which files a first run creates, the field layouts
 * and orderings, the membership table's columns computed from contact snapshots, the snapshot
 * indexes, rebuilding snapshots, the lookup of people's names, the repair made at opening after a
 * batch cut by a full disk, and read-only views of the files. init gives each test a fresh store
 * and cleanup destroys it, so tests share nothing but the class. addContact saves a contact with a
 * fixed mobile phone and gender and, when given one, a membership in a group, and returns its key.
 */
#include "ContactStore.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// While it lives, a write past `room` bytes beyond the largest file of the directory fails as
// on a full disk.
class DiskFilling {
public:
    // Sets the soft limit on file size to the size of the largest file in the directory plus room;
    // for example a largest file of 1 000 000 bytes and 65 536 bytes of room let files grow to 1
    // 065 536 bytes.
    DiskFilling(const QString& directory, qint64 room)
    {
        qint64 largest = 0;
        for (const QFileInfo& file : QDir(directory).entryInfoList(QDir::Files))
            largest = std::max(largest, file.size());
        getrlimit(RLIMIT_FSIZE, &m_before);
        // By default SIGXFSZ ends the process when a write passes the limit; ignoring it makes the
        // write fail with an error, as on a full disk.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes; the hard limit is kept as it was.
        const rlimit limit{rlim_t(largest + room), m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFilling()
    {
        // Puts back the limit and the signal handler saved by the constructor, so later tests
        // write without limit.
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    // The limit and handler in force before, kept for the destructor.
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

} // namespace

class ContactTablesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContactStore> m_store;

    qint64 addContact(const QString& name, const QString& nameOriginal = {},
                      const QString& group = {})
    {
        // Every contact gets the same mobile phone and gender, so the computed columns of its
        // membership row can be checked against known values.
        return m_store->add(NewContact(name)
                                .with(&Contact::nameOriginal, nameOriginal)
                                .with(&Contact::phoneMobile, "912 345 678")
                                .with(&Contact::gender, "F")
                                .in(group));
    }

private slots:
    // A fresh store for each test, so no test sees another's contacts.
    void init() { m_store = std::make_unique<ContactStore>(); }
    void cleanup() { m_store.reset(); }

    // The people files are missing while only the contact tables are open and appear after
    // closeAll; both sets of tables then open again, the people table included.
    void firstRunCreatesOnlyTheContactFiles()
    {
        QVERIFY(QFileInfo::exists(m_store->dataFile("photos.txt")));
        QVERIFY(QFileInfo::exists(m_store->dataFile("namesGroups.txt")));
        QVERIFY(!QFileInfo::exists(m_store->dataFile("people.txt")));
        QVERIFY(!QFileInfo::exists(m_store->dataFile("photosPeople.txt")));
        m_store->tables.closeAll();
        QVERIFY(QFileInfo::exists(m_store->dataFile("people.txt")));
        QVERIFY(QFileInfo::exists(m_store->dataFile("photosPeople.txt")));
        m_store->tables.openContactTables();
        m_store->tables.openPeopleTables();
        QVERIFY(m_store->tables.ClientDataSetPeople.isActive());
    }

    void tablesHaveTheirFieldsAndOrderings()
    {
        // The field list of the contacts table is fixed at 37 fields.
        QCOMPARE(ContactTables::photosFields().size(), 37);
        QCOMPARE(m_store->tables.ClientDataSetPhotos.indexFieldNames(), QStringLiteral("Ordem"));
        QCOMPARE(m_store->tables.ClientDataSetNamesGroups.indexFieldNames(), QStringLiteral("Order"));
        QCOMPARE(m_store->tables.ClientDataSetNamesGroups.fields().size(), 3 + 28);
        const FieldDef& uid = m_store->tables.ClientDataSetPhotos.field("UID");
        // UID is a text field of size 36.
        QCOMPARE(uid.size, 36);
        QVERIFY(m_store->tables.ClientDataSetPhotosPeople.field("Order").isKey());
    }

    void computedColumnsComeFromTheSnapshot()
    {
        // One contact with an original name and a group, so the membership table holds one row
        // whose computed columns come from this contact's snapshot.
        const qint64 ana = addContact("Ana Lee", "/photos/ana.jpg", "GROUP:\\Friends");
        Table& groups = m_store->tables.ClientDataSetNamesGroups;
        groups.first();
        QCOMPARE(groups.asString("Name"), QStringLiteral("Ana Lee"));
        QCOMPARE(groups.asString("nameOrig"), QStringLiteral("/photos/ana.jpg"));
        QCOMPARE(groups.asString("PhoneMobile"), QStringLiteral("912 345 678"));
        QCOMPARE(groups.asString("Gender"), QStringLiteral("F"));

        // An edit shows only once the snapshot is refreshed.
        Table& photos = m_store->tables.ClientDataSetPhotos;
        photos.findKey({ana});
        photos.edit();
        photos.setString("Name", "Ana Lee Smith");
        photos.post();
        // The computed columns read the snapshot and not the contacts row, so the old name stays
        // until RefreshSnapshot is given the edited row.
        QCOMPARE(groups.asString("Name"), QStringLiteral("Ana Lee"));
        m_store->snapshots.RefreshSnapshot(photos);
        QCOMPARE(groups.asString("Name"), QStringLiteral("Ana Lee Smith"));

        // A membership row whose contact is unknown shows empty columns.
        saveMembership(groups, 9999, "GROUP:\\Ghosts");
        QVERIFY(groups.isNull("Name"));
        QCOMPARE(groups.asString("PhoneMobile"), QString());
    }

    void computedNameIsCutToItsSize()
    {
        addContact(QString(120, QLatin1Char('n')));
        Table& groups = m_store->tables.ClientDataSetNamesGroups;
        // The contacts table keeps all 120 characters, while the computed Name of the membership
        // row gives back 80.
        QCOMPARE(m_store->tables.ClientDataSetPhotos.asString("Name").size(), 120);
        QCOMPARE(groups.asString("Name").size(), 80);
    }

    void snapshotIndexesFollowTheDuplicateRules()
    {
        // Two contacts share one original name, so the original-name index has to keep both under
        // one text.
        const qint64 ana = addContact("Ana", "/photos/same.jpg");
        const qint64 bruno = addContact("Bruno", "/photos/same.jpg");
        Table& photos = m_store->tables.ClientDataSetPhotos;
        photos.findKey({ana});
        m_store->snapshots.RefreshSnapshot(photos); // saved twice: still one entry each
        QCOMPARE(m_store->snapshots.contactSnapshotIndex.count(), 2);
        // Each index holds one entry per contact: refreshing a contact again does not add a second
        // entry.
        QCOMPARE(m_store->snapshots.originalNameIndex.count(), 2);
        const QList<TmeuStringTobject> entries =
            m_store->snapshots.originalNameIndex.entries("/photos/same.jpg");
        QStringList keys;
        for (const TmeuStringTobject& entry : entries)
            keys << entry.text1;
        keys.sort();
        QCOMPARE(keys, QStringList({QString::number(ana), QString::number(bruno)}));

        // removeEntry takes away only the entry for that text and that key; the other contact's
        // entry stays.
        QVERIFY(m_store->snapshots.originalNameIndex.removeEntry("/photos/same.jpg", bruno));
        QVERIFY(m_store->snapshots.originalNameIndex.hasEntry("/photos/same.jpg", ana));
        QVERIFY(!m_store->snapshots.originalNameIndex.hasEntry("/photos/same.jpg", bruno));
    }

    // Snapshots sit by key in a vector, a key far beyond the others in a hash: either way a
    // key holds one snapshot, and a key no contact has finds nothing.
    void snapshotIndexHoldsNearAndFarKeys()
    {
        addContact("Ana");
        addContact("Bruno");
        Table& photos = m_store->tables.ClientDataSetPhotos;
        photos.first();
        const TmeuPhotosData ana(photos);
        photos.next();
        const TmeuPhotosData bruno(photos);
        // Gives the snapshot's name for the key, or "none" when find returns null.
        const auto nameAt = [](const ContactSnapshotIndex& index, qint64 key) {
            const TmeuPhotosData* found = index.find(key);
            return found ? found->text(TmeuPhotosData::Name).toString() : QStringLiteral("none");
        };
        ContactSnapshotIndex index;
        index.insert(3, ana);
        index.insert(9'000'000'000, bruno);
        // A negative key is held like any other.
        index.insert(-5, bruno);
        QCOMPARE(index.count(), 3);
        QCOMPARE(nameAt(index, 3), QStringLiteral("Ana"));
        QCOMPARE(nameAt(index, 9'000'000'000), QStringLiteral("Bruno"));
        QCOMPARE(nameAt(index, -5), QStringLiteral("Bruno"));
        // Zero, the neighbours of key 3 and the key just below the far one must all be missing.
        for (qint64 missing : {0LL, 2LL, 4LL, 8'999'999'999LL})
            QCOMPARE(nameAt(index, missing), QStringLiteral("none"));

        index.insert(3, bruno); // replaces
        QCOMPARE(index.count(), 3);
        QCOMPARE(nameAt(index, 3), QStringLiteral("Bruno"));
        index.insert(3, TmeuPhotosData()); // an empty snapshot is found as one
        QCOMPARE(index.count(), 3);
        QVERIFY(index.find(3) && index.find(3)->isEmpty());

        // A key first kept in the hash stays one entry once the vector reaches it.
        index.insert(10'000, ana);
        // The 3900 keys from 100 to 3999 go in between the two insertions of key 10 000.
        for (qint64 key = 100; key < 4000; ++key)
            index.insert(key, ana);
        const int count = index.count();
        index.insert(10'000, bruno);
        QCOMPARE(index.count(), count);
        QCOMPARE(nameAt(index, 10'000), QStringLiteral("Bruno"));
        // clear empties the index, the entries kept by position and the far ones alike.
        index.clear();
        QCOMPARE(index.count(), 0);
        QCOMPARE(nameAt(index, 100), QStringLiteral("none"));
    }

    void rebuildSnapshotsVisitsEveryContactAndKeepsTheRow()
    {
        addContact("Ana");
        addContact("Bruno", "/a.jpg");
        addContact("Carla", "/a.jpg");
        Table& photos = m_store->tables.ClientDataSetPhotos;
        photos.first();
        // The cursor is left on the second contact, so the test can check that rebuilding puts it
        // back there.
        photos.next();
        ContactSnapshots rebuilt;
        QStringList visited;
        // The callback gets each contact's snapshot, in the order of the table.
        rebuilt.RebuildSnapshots(photos, [&visited](const TmeuPhotosData& contact) {
            visited << contact.text(TmeuPhotosData::Name).toString();
        });
        QCOMPARE(visited, QStringList({"Ana", "Bruno", "Carla"}));
        QCOMPARE(rebuilt.contactSnapshotIndex.count(), 3);
        // Both contacts with the original name "/a.jpg" are listed under it.
        QCOMPARE(rebuilt.originalNameIndex.entries("/a.jpg").size(), 2);
        QCOMPARE(photos.asString("Name"), QStringLiteral("Bruno"));
        // The current row is still the second contact, and the rebuilt index holds its snapshot
        // under its key.
        const TmeuPhotosData* snapshot = rebuilt.contactSnapshotIndex.find(photos.asInteger("Ordem"));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->text(TmeuPhotosData::Name).toString(), QStringLiteral("Bruno"));
    }

    void namePeopleIsLookedUp()
    {
        Table& people = m_store->tables.ClientDataSetPeople;
        people.append();
        people.setString("Name", "Grandmother Maria of the Long Name");
        people.setString("Tipo", "People");
        people.post();
        Table& links = m_store->tables.ClientDataSetPhotosPeople;
        links.append();
        links.setInteger("OrderPhotos", 1);
        // The link row points at the person just saved through the key the people table gave it.
        links.setInteger("OrderPeople", people.asInteger("Order"));
        links.post();
        // The looked-up name is cut to its first 20 characters: "Grandmother" is 11, with " Maria"
        // 17 and with " of" 20.
        QCOMPARE(links.asString("Name People"), QStringLiteral("Grandmother Maria of"));
        // The link row gets a key of its own when it is saved.
        QVERIFY(links.asInteger("Order") > 0);
        links.edit();
        // The lookup follows the edit buffer at once: a key no person has empties the looked-up
        // name before any save.
        links.setInteger("OrderPeople", 777);
        QVERIFY(links.isNull("Name People"));
        // Cancelling throws away the edit, so the saved link is untouched.
        links.cancel();
    }

    // A disk that fills between the commits of the two table files leaves what a program
    // ended there would: the batch's contacts saved, its membership rows not. The next opening
    // removes the contacts no row points at and the rows whose contact is gone.
    void anOpeningMendsABatchCutBetweenTheTwoFiles()
    {
        // Ana is in Friends and Bruno in Work before the batch starts; both are saved outside it.
        const qint64 ana = addContact("Ana", {}, "GROUP:\\Friends");
        const qint64 bruno = addContact("Bruno", {}, "GROUP:\\Work");
        ContactTables& tables = m_store->tables;
        Table& photos = tables.ClientDataSetPhotos;
        // Saves and deletions from here on are held until endBatch writes them to the files.
        tables.beginBatch();
        // Carla is saved inside the batch and gets thousands of membership rows, so the membership
        // file needs more room than the limit below leaves.
        const qint64 carla = saveContact(photos, NewContact("Carla"));
        for (int n = 0; n < 20000; ++n) // more than the disk has room for
            saveMembership(tables.ClientDataSetNamesGroups, carla, QStringLiteral("G%1").arg(n));
        QVERIFY(photos.findKey({bruno}));
        // Bruno's deletion is held in the batch too.
        photos.deleteRecord();
        {
            // Only 64 KiB of growth past the largest file in the data directory is allowed while
            // endBatch runs.
            const DiskFilling full(QFileInfo(m_store->dataFile("photos.txt")).path(), 64 * 1024);
            // endBatch returns the error text instead of throwing; a non-empty text means part of
            // the batch was not written.
            QVERIFY(!tables.endBatch().isEmpty());
        }
        // The limit is lifted when the scope ends, so closing writes freely.
        tables.closeAll();

        tables.openContactTables();
        // Only Ana is left: Carla was saved but no membership row points at her, and Bruno's
        // deletion reached the contacts file.
        QCOMPARE(m_store->contactValues("Name"), QStringList{"Ana"});
        Table& rows = tables.ClientDataSetNamesGroups;
        // The one row left is Ana's Friends membership; Bruno's Work row went with its contact,
        // and none of Carla's rows were written.
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.asInteger("OrderPhotos"), ana);

        // What a finished batch saves stays whole at the next opening.
        tables.beginBatch();
        const qint64 dora = saveContact(photos, NewContact("Dora"));
        saveMembership(rows, dora, QStringLiteral("GROUP:\\Friends"));
        // A batch that is fully written returns an empty text.
        QCOMPARE(tables.endBatch(), QString());
        tables.closeAll();
        tables.openContactTables();
        // Dora and her membership were written together, so the next opening keeps both.
        QCOMPARE(m_store->contactValues("Name"), (QStringList{"Ana", "Dora"}));
        QCOMPARE(tables.ClientDataSetNamesGroups.recordCount(), 2);
    }

    void aViewOfTheFileSeesOnlySavedContacts()
    {
        addContact("Ana", {}, "GROUP:\\Friends");
        addContact("Bruno", {}, "GROUP:\\Work");
        Table& photos = m_store->tables.ClientDataSetPhotos;
        // An appended row left in edit state has not reached the file.
        photos.append();
        photos.setString("Name", "Unsaved");
        // A separate view of the membership file, filtered to one group, sees Ana's row alone.
        auto groups = openTableView(m_store->dataFile("namesGroups.txt"), {},
                                    "group = 'GROUP:\\Friends'");
        QCOMPARE(groups->recordCount(), 1);
        // The view of the contacts file, ordered by UID, counts the two saved contacts and not the
        // unsaved one.
        auto contacts = openTableView(m_store->dataFile("photos.txt"), "UID");
        QCOMPARE(contacts->recordCount(), 2);
        // The pending append is dropped so the store closes with nothing in edit state.
        photos.cancel();
    }
};

QTEST_GUILESS_MAIN(ContactTablesTest)
#include "tst_ContactTables.moc"
