#include "ContactSnapshot.h"
#include "ContactTables.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class ContactTablesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContactTables> m_tables;
    ContactSnapshots m_snapshots;

    qint64 addContact(const QString& name, const QString& nameOriginal = {},
                      const QString& group = {})
    {
        Table& photos = m_tables->ClientDataSetPhotos;
        photos.append();
        photos.setString("Name", name);
        photos.setString("NameOriginal", nameOriginal);
        photos.setString("PhoneMobile", "912 345 678");
        photos.setString("Gender", "F");
        photos.post();
        m_snapshots.RefreshSnapshot(photos);
        const qint64 ordem = photos.asInteger("Ordem");
        addMembership(ordem, group);
        return ordem;
    }

    void addMembership(qint64 ordem, const QString& group)
    {
        Table& groups = m_tables->ClientDataSetNamesGroups;
        groups.append();
        groups.setString("Group", group);
        groups.setInteger("OrderPhotos", ordem);
        groups.post();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_tables = std::make_unique<ContactTables>(m_dir->path());
        m_snapshots = ContactSnapshots();
        m_tables->ClientDataSetNamesGroups.onCalcFields = [this](Table& t) {
            m_snapshots.fillComputedFields(t);
        };
        m_tables->openContactTables();
        m_tables->openPeopleTables();
    }

    void cleanup()
    {
        m_tables.reset();
        m_dir.reset();
    }

    void firstRunCreatesOnlyTheContactFiles()
    {
        const QDir dir(m_dir->path());
        QVERIFY(QFileInfo::exists(dir.filePath("photos.txt")));
        QVERIFY(QFileInfo::exists(dir.filePath("namesGroups.txt")));
        QVERIFY(!QFileInfo::exists(dir.filePath("people.txt")));
        QVERIFY(!QFileInfo::exists(dir.filePath("photosPeople.txt")));
        m_tables->closeAll();
        QVERIFY(QFileInfo::exists(dir.filePath("people.txt")));
        QVERIFY(QFileInfo::exists(dir.filePath("photosPeople.txt")));
        m_tables->openContactTables();
        m_tables->openPeopleTables();
        QVERIFY(m_tables->ClientDataSetPeople.isActive());
    }

    void tablesHaveTheirFieldsAndOrderings()
    {
        QCOMPARE(ContactTables::photosFields().size(), 37);
        QCOMPARE(m_tables->ClientDataSetPhotos.indexFieldNames(), QStringLiteral("Ordem"));
        QCOMPARE(m_tables->ClientDataSetNamesGroups.indexFieldNames(), QStringLiteral("Order"));
        QCOMPARE(m_tables->ClientDataSetNamesGroups.fields().size(), 3 + 28);
        const FieldDef& uid = m_tables->ClientDataSetPhotos.field("UID");
        QCOMPARE(uid.size, 36);
        QVERIFY(m_tables->ClientDataSetPhotosPeople.field("Order").isKey());
    }

    void computedColumnsComeFromTheSnapshot()
    {
        const qint64 ana = addContact("Ana Lee", "/photos/ana.jpg", "GROUP:\\Friends");
        Table& groups = m_tables->ClientDataSetNamesGroups;
        groups.first();
        QCOMPARE(groups.asString("Name"), QStringLiteral("Ana Lee"));
        QCOMPARE(groups.asString("nameOrig"), QStringLiteral("/photos/ana.jpg"));
        QCOMPARE(groups.asString("PhoneMobile"), QStringLiteral("912 345 678"));
        QCOMPARE(groups.asString("Gender"), QStringLiteral("F"));

        // An edit shows only once the snapshot is refreshed.
        Table& photos = m_tables->ClientDataSetPhotos;
        photos.findKey({ana});
        photos.edit();
        photos.setString("Name", "Ana Lee Smith");
        photos.post();
        QCOMPARE(groups.asString("Name"), QStringLiteral("Ana Lee"));
        m_snapshots.RefreshSnapshot(photos);
        QCOMPARE(groups.asString("Name"), QStringLiteral("Ana Lee Smith"));

        // A membership row whose contact is unknown shows empty columns.
        addMembership(9999, "GROUP:\\Ghosts");
        QVERIFY(groups.isNull("Name"));
        QCOMPARE(groups.asString("PhoneMobile"), QString());
    }

    void computedNameIsCutToItsSize()
    {
        addContact(QString(120, QLatin1Char('n')));
        Table& groups = m_tables->ClientDataSetNamesGroups;
        QCOMPARE(m_tables->ClientDataSetPhotos.asString("Name").size(), 120);
        QCOMPARE(groups.asString("Name").size(), 80);
    }

    void snapshotIndexesFollowTheDuplicateRules()
    {
        const qint64 ana = addContact("Ana", "/photos/same.jpg");
        const qint64 bruno = addContact("Bruno", "/photos/same.jpg");
        Table& photos = m_tables->ClientDataSetPhotos;
        photos.findKey({ana});
        m_snapshots.RefreshSnapshot(photos); // saved twice: still one entry each
        QCOMPARE(m_snapshots.contactSnapshotIndex.count(), 2);
        QCOMPARE(m_snapshots.originalNameIndex.count(), 2);
        const QList<TmeuStringTobject> entries =
            m_snapshots.originalNameIndex.entries("/photos/same.jpg");
        QStringList keys;
        for (const TmeuStringTobject& entry : entries)
            keys << entry.text1;
        keys.sort();
        QCOMPARE(keys, QStringList({QString::number(ana), QString::number(bruno)}));

        QVERIFY(m_snapshots.originalNameIndex.removeEntry("/photos/same.jpg", bruno));
        QVERIFY(m_snapshots.originalNameIndex.hasEntry("/photos/same.jpg", ana));
        QVERIFY(!m_snapshots.originalNameIndex.hasEntry("/photos/same.jpg", bruno));
    }

    void rebuildSnapshotsVisitsEveryContactAndKeepsTheRow()
    {
        addContact("Ana");
        addContact("Bruno", "/a.jpg");
        addContact("Carla", "/a.jpg");
        Table& photos = m_tables->ClientDataSetPhotos;
        photos.first();
        photos.next();
        ContactSnapshots rebuilt;
        QStringList visited;
        rebuilt.RebuildSnapshots(photos, [&visited](const Table& t) { visited << t.asString("Name"); });
        QCOMPARE(visited, QStringList({"Ana", "Bruno", "Carla"}));
        QCOMPARE(rebuilt.contactSnapshotIndex.count(), 3);
        QCOMPARE(rebuilt.originalNameIndex.entries("/a.jpg").size(), 2);
        QCOMPARE(photos.asString("Name"), QStringLiteral("Bruno"));
        const TmeuPhotosData* snapshot = rebuilt.contactSnapshotIndex.find(photos.asInteger("Ordem"));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->text(TmeuPhotosData::Name).toString(), QStringLiteral("Bruno"));
    }

    void namePeopleIsLookedUp()
    {
        Table& people = m_tables->ClientDataSetPeople;
        people.append();
        people.setString("Name", "Grandmother Maria of the Long Name");
        people.setString("Tipo", "People");
        people.post();
        Table& links = m_tables->ClientDataSetPhotosPeople;
        links.append();
        links.setInteger("OrderPhotos", 1);
        links.setInteger("OrderPeople", people.asInteger("Order"));
        links.post();
        QCOMPARE(links.asString("Name People"), QStringLiteral("Grandmother Maria of"));
        QVERIFY(links.asInteger("Order") > 0);
        links.edit();
        links.setInteger("OrderPeople", 777);
        QVERIFY(links.isNull("Name People"));
        links.cancel();
    }

    void aViewOfTheFileSeesOnlySavedContacts()
    {
        addContact("Ana", {}, "GROUP:\\Friends");
        addContact("Bruno", {}, "GROUP:\\Work");
        Table& photos = m_tables->ClientDataSetPhotos;
        photos.append();
        photos.setString("Name", "Unsaved");
        auto groups = openTableView(m_dir->filePath("namesGroups.txt"), {},
                                    "group = 'GROUP:\\Friends'");
        QCOMPARE(groups->recordCount(), 1);
        auto contacts = openTableView(m_dir->filePath("photos.txt"), "UID");
        QCOMPARE(contacts->recordCount(), 2);
        photos.cancel();
    }
};

QTEST_GUILESS_MAIN(ContactTablesTest)
#include "tst_ContactTables.moc"
