/*
 * Checks findDamagedTableFiles against a freshly written data directory in a temporary folder.
 * Sound or removed files must give no report. Each kind of damage must give exactly one report,
 * naming the file and, in its problem text, the full path. The damaged file's bytes must stay
 * unchanged. Each row builds its own directory with writeDataDirectory, then damages or removes
 * files before the scan.
 */
#include "ContactStore.h"
#include "TableFile.h"
#include "TableFileCheck.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// A data directory holding the four table files, closed, with a contact and a person.
void writeDataDirectory(const QString& directory)
{
    ContactTables tables(directory);
    tables.openContactTables();
    tables.openPeopleTables();
    saveContact(tables.ClientDataSetPhotos, NewContact(QStringLiteral("Ana")));
    tables.ClientDataSetPeople.append();
    tables.ClientDataSetPeople.setString("Name", QStringLiteral("Rui"));
    tables.ClientDataSetPeople.post();
    tables.closeAll();
}

// Fills length bytes from offset with one repeated byte value. A failed QVERIFY or QCOMPARE here
// records the failure but returns only from this helper.
void overwrite(const QString& path, qint64 offset, qint64 length)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(QByteArray(length, '\xa5')), length);
}

} // namespace

// The check start-up runs when the previous start did not finish.
class TableFileCheckTest : public QObject {
    Q_OBJECT

private slots:
    void soundOrMissingFilesPass_data()
    {
        QTest::addColumn<QStringList>("removed");
        // Removes nothing, so all four files are scanned intact.
        QTest::newRow("all four") << QStringList();
        // Drops the two people files, so a partly present set must also pass.
        QTest::newRow("only the contact files")
            << QStringList{ContactTables::PeopleFile, ContactTables::PhotosPeopleFile};
        QTest::newRow("none") << QStringList{
            ContactTables::PhotosFile, ContactTables::NamesGroupsFile, ContactTables::PeopleFile,
            ContactTables::PhotosPeopleFile};
    }

    void soundOrMissingFilesPass()
    {
        QFETCH(QStringList, removed);
        QTemporaryDir dir;
        writeDataDirectory(dir.path());
        for (const QString& name : removed)
            QVERIFY(QFile::remove(dir.filePath(name)));
        // Absent files count as neither damaged nor sound, so nothing is listed.
        QCOMPARE(findDamagedTableFiles(dir.path()).size(), 0);
    }

    void damageIsFoundAndLeftAlone_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("damage");
        QTest::newRow("garbage over the header") << ContactTables::PhotosFile << "header";
        // The file still opens and its fields read well: only SQLite's own check sees this.
        QTest::newRow("garbage over the last page") << ContactTables::PhotosFile << "last page";
        QTest::newRow("cut short") << ContactTables::NamesGroupsFile << "cut";
        QTest::newRow("empty") << ContactTables::PhotosPeopleFile << "empty";
        QTest::newRow("another table's fields") << ContactTables::PeopleFile << "fields";
        QTest::newRow("another program's database") << ContactTables::PeopleFile << "foreign";
    }

    void damageIsFoundAndLeftAlone()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, damage);
        QTemporaryDir dir;
        writeDataDirectory(dir.path());
        const QString path = dir.filePath(fileName);
        const qint64 size = QFileInfo(path).size();
        if (damage == "header") {
            overwrite(path, 0, 100);
        } else if (damage == "last page") {
            // Replaces the final 4096 bytes of the photos file.
            overwrite(path, size - 4096, 4096);
            // Opening the file and checking its fields before the scan shows that this damage gets
            // past both steps.
            TableFile stillOpens(path, true);
            stillOpens.checkFields(ContactTables::photosFields());
        } else if (damage == "cut") {
            // Truncates to half its size, e.g. 8192 bytes becomes 4096.
            QVERIFY(QFile::resize(path, size / 2));
        } else if (damage == "empty") {
            QVERIFY(QFile::resize(path, 0));
        } else if (damage == "fields") {
            QVERIFY(QFile::remove(path));
            // A well-formed table file with the photos-people fields, placed under the people
            // file's name.
            TableFile::create(path, ContactTables::photosPeopleFields());
        } else {
            // Replaced by an SQLite database whose only table is unrelated.
            QVERIFY(QFile::remove(path));
            sqlite3* db = nullptr;
            sqlite3_open(path.toUtf8().constData(), &db);
            sqlite3_exec(db, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // Snapshot taken after damaging, so the last comparison proves the scan neither repairs
        // nor rewrites the file.
        const QByteArray before = readFile(path);

        const QList<DamagedTableFile> damaged = findDamagedTableFiles(dir.path());
        QCOMPARE(damaged.size(), 1);
        QCOMPARE(damaged[0].fileName, fileName);
        QVERIFY2(damaged[0].problem.contains(path), qPrintable(damaged[0].problem));
        QCOMPARE(readFile(path), before);
    }
};

QTEST_GUILESS_MAIN(TableFileCheckTest)
#include "tst_TableFileCheck.moc"
