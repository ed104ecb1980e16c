/*
 * Checks DamagedDataRestore, which puts a backup's files in place of a damaged data directory
 * after moving that whole directory aside. run() returns an empty string when it succeeds and a
 * message otherwise. asideDirectory() already names its target before run() and takes
 * data.damaged.2 when data.damaged exists. backupTime() gives the newest modification time among
 * the backup's files. The tests check that afterwards the data directory holds only the backup's
 * files, while every old file, journal and newer file included, sits in the aside directory, and
 * that an empty backup changes nothing.
 */
#include "DamagedDataRestore.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The backup brought back over damaged data, with the data kept whole beside it.
class TestDamagedDataRestore : public QObject {
    Q_OBJECT

private slots:
    // data.damaged is expected when no aside directory exists yet, and data.damaged.2 when one
    // from an earlier restore is already there.
    void movesTheDataAsideWhole_data()
    {
        QTest::addColumn<bool>("earlierAside");
        QTest::addColumn<QString>("asideName");
        QTest::newRow("first time") << false << "data.damaged";
        QTest::newRow("an earlier one is kept") << true << "data.damaged.2";
    }

    void movesTheDataAsideWhole()
    {
        QFETCH(bool, earlierAside);
        QFETCH(QString, asideName);
        QTemporaryDir home;
        const QDir root(home.path());
        for (const char* directory : {"data", "backup"})
            QVERIFY(root.mkdir(QLatin1String(directory)));
        writeFile(root.filePath("data/photos.txt"), "damaged");
        // A journal must never stay beside the restored file it does not belong to.
        writeFile(root.filePath("data/photos.txt-wal"), "journal");
        // A file missing from the backup is not deleted: afterwards it is expected only in the
        // aside directory.
        writeFile(root.filePath("data/notes.txt"), "newer than the backup");
        writeFile(root.filePath("backup/photos.txt"), "backed up");
        if (earlierAside) {
            QVERIFY(root.mkdir("data.damaged"));
            writeFile(root.filePath("data.damaged/photos.txt"), "damaged before");
        }

        // The backup path ends in a slash here and in no other test, so both spellings must work.
        DamagedDataRestore restore(root.filePath("data"), root.filePath("backup/"));
        QCOMPARE(restore.asideDirectory(), root.filePath(asideName));
        QCOMPARE(restore.run(), QString());

        QCOMPARE(QDir(root.filePath("data")).entryList(QDir::Files), QStringList{"photos.txt"});
        QCOMPARE(readFile(root.filePath("data/photos.txt")), QByteArray("backed up"));
        const QDir aside(restore.asideDirectory());
        QCOMPARE(readFile(aside.filePath("photos.txt")), QByteArray("damaged"));
        QCOMPARE(readFile(aside.filePath("photos.txt-wal")), QByteArray("journal"));
        QCOMPARE(readFile(aside.filePath("notes.txt")), QByteArray("newer than the backup"));
        if (earlierAside)
            QCOMPARE(readFile(root.filePath("data.damaged/photos.txt")),
                     QByteArray("damaged before"));
    }

    void backupTimeIsItsNewestFile()
    {
        QTemporaryDir home;
        const QDir root(home.path());
        QVERIFY(root.mkdir("backup"));
        const QDateTime older(QDate(2023, 5, 2), QTime(8, 0));
        const QDateTime newer(QDate(2024, 1, 7), QTime(18, 45));
        // photos.txt is written first yet gets the newer time, so taking the file written last
        // would give the older time.
        for (const auto& [name, time] : {std::pair{"photos.txt", newer}, {"people.txt", older}}) {
            QFile file(root.filePath(QStringLiteral("backup/") + QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        }
        // No data directory is created in this test, so backupTime() is expected to need only the
        // backup.
        QCOMPARE(DamagedDataRestore(root.filePath("data"), root.filePath("backup")).backupTime(),
                 newer);
    }

    void anEmptyBackupMovesNothing()
    {
        QTemporaryDir home;
        const QDir root(home.path());
        QVERIFY(root.mkdir("data"));
        QVERIFY(root.mkdir("backup"));
        writeFile(root.filePath("data/photos.txt"), "damaged");
        DamagedDataRestore restore(root.filePath("data"), root.filePath("backup"));
        QCOMPARE(restore.run(),
                 QStringLiteral("The backup directory holds no files; nothing was restored."));
        QCOMPARE(readFile(root.filePath("data/photos.txt")), QByteArray("damaged"));
        // An empty backup is refused before anything moves: the damaged file stays where it was
        // and no aside directory is made.
        QVERIFY(!QFileInfo::exists(restore.asideDirectory()));
    }
};

QTEST_GUILESS_MAIN(TestDamagedDataRestore)
#include "tst_DamagedDataRestore.moc"
