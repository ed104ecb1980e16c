/*
 * Exercises DatabaseBackup and ProgramCopy on a ContactWorld in a temporary program home. A
 * ScriptedPrompter records every message shown and supplies scripted answers to questions and file
 * prompts. The backup tests check what is written where, that the data directory is refused in any
 * letter case, and that a copy running in the background holds the tables as they stood at its
 * start. They also check how the save counter and the completion message depend on start-up and
 * closing. The restore tests check that the tables come back and the index rebuild hook runs once,
 * and the ProgramCopy tests check the copied program, settings and database and the refusal to
 * copy onto itself.
 */
#include "ContactWorld.h"
#include "DatabaseBackup.h"
#include "DayNumber.h"
#include "ProgramCopy.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// QtTest runs these slots in declaration order; each _data slot feeds the test of the same name.
class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void backupThenRestoreBringsTheContactsBack();
    void sameFolderIsRefusedInAnyLetterCase_data();
    void sameFolderIsRefusedInAnyLetterCase();
    void ownBackupDirectoryIsCopiedOnce_data();
    void ownBackupDirectoryIsCopiedOnce();
    void backupHoldsTheTablesAsTheyStoodAtItsStart();
    void completionMessageRules_data();
    void completionMessageRules();
    void failedCopyIsNotReportedAsDone();
    void restoreLeavesOtherDataFilesAlone();
    void copyProgramAndDataToNewDirectory();
    void copyProgramRefusesTheProgramDirectory();
};

void TestBackup::backupThenRestoreBringsTheContactsBack()
{
    ContactWorld world;
    world.add(NewContact("Ann"));
    world.add(NewContact("Bob"));
    world.saveCounter = 7;
    VeltranoSettings settings;
    // The backup creates the missing directory and accepts the trailing slash, then writes
    // photos.txt into it.
    settings.backupDirectory = world.home.filePath("saves/today/"); // does not exist yet
    settings.saveCounter = 7;
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    int rebuilds = 0;
    // Counts calls so the test can tell that a backup leaves the indexes alone while a restore
    // rebuilds them once.
    backup.RebuildIndexes = [&] {
        ++rebuilds;
        world.lifecycle.RebuildIndexes();
    };

    backup.BackUp(settings);
    QCOMPARE(prompter.shown, QStringList{"Backup completed"});
    // A completed backup sets the counter from 7 to 0 and stamps the fixed clock's day number.
    QCOMPARE(settings.saveCounter, 0);
    QCOMPARE(settings.lastBackup, DayNumber::fromDateTime(world.clock.now()));
    // Each backup goes to the chosen directory and also to the program's own backup directory.
    for (const QString& directory :
         {world.home.filePath("saves/today"), ProgramDirectory::filePath("backup")})
        QVERIFY(QFile::exists(QDir(directory).filePath(ContactTables::PhotosFile)));
    QCOMPARE(rebuilds, 0);
    // The backup closes none of the four tables.
    QVERIFY(world.photos().isActive() && world.memberships().isActive());
    QVERIFY(world.tables.ClientDataSetPeople.isActive());
    QVERIFY(world.tables.ClientDataSetPhotosPeople.isActive());

    // Changes after the backup are undone by the restore.
    world.add(NewContact("Cid"));
    world.memberships().first();
    // Deleting Ann's only membership row removes her from the contacts, leaving Bob and the new
    // Cid.
    world.memberships().deleteRecord();
    QCOMPARE(world.contactValues("Name"), (QStringList{"Bob", "Cid"}));
    prompter.shown.clear();
    backup.Restore(settings);
    QCOMPARE(prompter.shown, QStringList{"Restore completed"});
    QCOMPARE(rebuilds, 1);
    QCOMPARE(world.contactValues("Name"), (QStringList{"Ann", "Bob"}));
    QCOMPARE(world.memberships().recordCount(), 2);
    // After the restore, the rebuilt index counts the two restored contacts, not the three there
    // were before.
    QCOMPARE(world.search.searchIndex().SearchIndexCount(), 2);
}

void TestBackup::sameFolderIsRefusedInAnyLetterCase_data()
{
    QTest::addColumn<QString>("directory"); // relative to the program directory
    QTest::addColumn<bool>("restore");
    // Each spelling names the data directory itself and differs only in case or in a trailing
    // separator.
    QTest::newRow("backup, upper case") << "CONTACTSVELTRANODATABASE" << false;
    QTest::newRow("backup, trailing backslash") << "ContactsVeltranoDatabase\\" << false;
    QTest::newRow("restore, mixed case, trailing slash") << "contactsVeltranoDatabase/" << true;
}

void TestBackup::sameFolderIsRefusedInAnyLetterCase()
{
    QFETCH(QString, directory);
    QFETCH(bool, restore);
    ContactWorld world;
    world.add(NewContact("Ann"));
    VeltranoSettings settings;
    settings.backupDirectory = world.home.filePath(directory);
    settings.saveCounter = 4;
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    restore ? backup.Restore(settings) : backup.BackUp(settings);
    QCOMPARE(prompter.shown, QStringList{"Backup folder is the same as the final folder"});
    // A refusal leaves the counter at 4, writes nothing into the program's backup directory and
    // keeps the data.
    QCOMPARE(settings.saveCounter, 4);
    QVERIFY(!QFile::exists(ProgramDirectory::filePath("backup/photos.txt")));
    QCOMPARE(world.contactValues("Name"), QStringList{"Ann"});
}

void TestBackup::ownBackupDirectoryIsCopiedOnce_data()
{
    QTest::addColumn<QString>("directory");
    QTest::newRow("as set at start-up") << "backup/";
    // "BACKUP" differs from the program's own "backup" directory only in letter case.
    QTest::newRow("other letter case") << "BACKUP";
}

void TestBackup::ownBackupDirectoryIsCopiedOnce()
{
    QFETCH(QString, directory);
    ContactWorld world;
    world.add(NewContact("Ann"));
    // Both spellings exist as separate directories, so the checks can show which one received the
    // tables.
    QDir().mkpath(ProgramDirectory::filePath("BACKUP"));
    VeltranoSettings settings;
    settings.backupDirectory = world.home.filePath(directory);
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    backup.BackUp(settings);
    QCOMPARE(prompter.shown, QStringList{"Backup completed"});
    // Only the directory named was written; on this file system the two names differ.
    const bool lower = directory.startsWith(u'b');
    // For "backup/" only backup/photos.txt exists; for "BACKUP" only BACKUP/photos.txt exists. A
    // chosen directory equal to the program's own, ignoring case, takes the place of the second
    // copy.
    QCOMPARE(QFile::exists(ProgramDirectory::filePath("backup/photos.txt")), lower);
    QCOMPARE(QFile::exists(ProgramDirectory::filePath("BACKUP/photos.txt")), !lower);
}

void TestBackup::backupHoldsTheTablesAsTheyStoodAtItsStart()
{
    ContactWorld world;
    // Pictures make the contacts file span many pages, so it is still being copied when the
    // next save comes.
    for (int i = 0; i < 40; ++i)
        world.add(NewContact(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')))
                      .stored("Thumbnail", QByteArray(64 * 1024, char('a' + i % 26))));
    // Names C00 to C39, each contact with a 64 KiB thumbnail filled with one letter.
    const QStringList before = world.contactValues("Name");
    const QString saves = world.home.filePath("saves");
    // Left there by something else: replayed onto the new copy, it would spoil it.
    QDir().mkpath(saves);
    writeFile(saves + "/photos.txt-wal", QByteArray(8192, 'x'));
    VeltranoSettings settings;
    settings.backupDirectory = saves;
    // 40 saves since the last backup when the copy starts.
    settings.saveCounter = 40;
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    QSignalSpy finished(&backup, &DatabaseBackup::finished);

    // Unlike BackUp, run starts the copy in the background and returns at once.
    backup.run(DatabaseBackup::Operation::Backup, settings);
    QVERIFY(backup.isRunning());
    // The tables stay open and take saves while the copy runs.
    QVERIFY(world.photos().isActive() && world.memberships().isActive());
    world.add(NewContact("Late"));
    // The counter is 41 when the copy ends and comes out as 1.
    ++settings.saveCounter;
    QVERIFY(finished.wait());
    QVERIFY(!backup.isRunning());

    QCOMPARE(prompter.shown, QStringList{"Backup completed"});
    // The save the backup does not hold still counts towards the next one.
    QCOMPARE(settings.saveCounter, 1);
    // The live tables keep the contact added during the copy.
    QCOMPARE(world.contactValues("Name"), before + QStringList{"Late"});
    for (const QString& directory : {saves, ProgramDirectory::filePath("backup")}) {
        // The tables whole, without logs or unfinished copies beside them.
        const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(files.contains("photos.txt") && files.contains("namesGroups.txt"));
        for (const QString& file : files)
            QVERIFY2(file.endsWith(".txt"), qPrintable(file));
        ContactTables copy(directory);
        copy.openContactTables();
        copy.ClientDataSetPhotos.setIndexFieldNames("Name");
        QStringList names;
        for (copy.ClientDataSetPhotos.first(); !copy.ClientDataSetPhotos.eof();
             copy.ClientDataSetPhotos.next())
            names << copy.ClientDataSetPhotos.asString("Name");
        // Ordered by name, the copy reads C00 to C39 without "Late", with one membership row each.
        QCOMPARE(names, before);
        QCOMPARE(copy.ClientDataSetNamesGroups.recordCount(), before.size());
        copy.ClientDataSetPhotos.last();
        // The last contact by name is C39, whose thumbnail letter is 'a' + 39 % 26 = 'a' + 13,
        // that is 'n'.
        QCOMPARE(copy.ClientDataSetPhotos.asBlob("Thumbnail"),
                 QByteArray(64 * 1024, char('a' + 39 % 26)));
        copy.closeAll();
    }
}

void TestBackup::completionMessageRules_data()
{
    QTest::addColumn<bool>("startingUp");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("saveCounter");
    // While running, the message is shown and the counter resets. While closing, nothing is shown
    // but the counter still resets. During start-up, nothing is shown and the counter stays at 5.
    QTest::newRow("running") << false << false << QStringList{"Backup completed"} << 0;
    QTest::newRow("closing") << false << true << QStringList{} << 0;
    QTest::newRow("starting up") << true << false << QStringList{} << 5;
}

void TestBackup::completionMessageRules()
{
    QFETCH(bool, startingUp);
    QFETCH(bool, closing);
    QFETCH(QStringList, shown);
    QFETCH(int, saveCounter);
    ContactWorld world;
    world.add(NewContact("Ann"));
    ProgramState::StartupInProgress = startingUp;
    ProgramState::ClosingInProgress = closing;
    if (startingUp)
        world.tables.closeAll(); // start-up backs up before the tables open
    VeltranoSettings settings;
    settings.backupDirectory = world.home.filePath("elsewhere");
    settings.saveCounter = 5;
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    backup.BackUp(settings);
    // The flags are cleared before any check, because a failing QCOMPARE returns at once and would
    // leave them set for the tests that follow.
    ProgramState::StartupInProgress = false;
    ProgramState::ClosingInProgress = false;
    QCOMPARE(prompter.shown, shown);
    QCOMPARE(settings.saveCounter, saveCounter);
    // The copy is written in all three cases.
    QVERIFY(QFile::exists(world.home.filePath("elsewhere/photos.txt")));
    // The backup leaves the tables as it found them: closed during start-up and open otherwise.
    QCOMPARE(world.photos().isActive(), !startingUp);
    if (startingUp)
        world.tables.openContactTables();
}

void TestBackup::failedCopyIsNotReportedAsDone()
{
    ContactWorld world;
    world.add(NewContact("Ann"));
    // A file where the backup directory should be: nothing can be copied into it.
    writeFile(world.home.filePath("blocked"), "not a directory");
    VeltranoSettings settings;
    settings.backupDirectory = world.home.filePath("blocked");
    settings.saveCounter = 3;
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    backup.BackUp(settings);
    // Exactly one message, the failure, and no completion message.
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY(prompter.shown[0].startsWith("Not every file could be copied."));
    // A failed backup keeps the counter, so these saves still count towards the next backup.
    QCOMPARE(settings.saveCounter, 3);
    QVERIFY(world.photos().isActive());
    QCOMPARE(world.contactValues("Name"), QStringList{"Ann"});
}

void TestBackup::restoreLeavesOtherDataFilesAlone()
{
    ContactWorld world;
    world.add(NewContact("Ann"));
    // A file in the data directory that is not one of the tables.
    writeFile(world.dataFile("notes.txt"), "mine");
    VeltranoSettings settings;
    settings.backupDirectory = world.home.filePath("never-made");
    ScriptedPrompter prompter;
    DatabaseBackup backup(world.tables, world.clock, prompter);
    backup.RebuildIndexes = [&] { world.lifecycle.RebuildIndexes(); };
    // A backup directory that does not exist is made, and nothing changes.
    backup.Restore(settings);
    QVERIFY(QDir(world.home.filePath("never-made")).exists());
    QCOMPARE(prompter.shown, QStringList{"Restore completed"});
    QCOMPARE(world.contactValues("Name"), QStringList{"Ann"});
    // Restore replaces only the tables; the other file keeps its contents.
    QCOMPARE(readFile(world.dataFile("notes.txt")), QByteArray("mine"));
}

void TestBackup::copyProgramAndDataToNewDirectory()
{
    ContactWorld world;
    world.add(NewContact("Ann"));
    VeltranoSettings original;
    original.languageName = "Portuguese";
    original.mainPage = 2;
    original.backupDirectory = ProgramDirectory::defaultBackupDirectory();
    // The language, the main page and the default backup directory go into the settings file, for
    // the copy to carry over.
    QVERIFY(writeSettingsFile(ProgramDirectory::filePath("VeltranoContact.ini"), original));
    writeFile(ProgramDirectory::filePath("ReportPhotoVeltrano2x2.rav"), "layout");
    // Installed as a package: the translations beside the executable, not in VELTRANO_HOME.
    const QString executable = world.home.filePath("bin/veltrano-contact-manager");
    QDir().mkpath(world.home.filePath("bin"));
    writeFile(executable, "program");
    writeFile(world.home.filePath("bin/inglPort.tra"), "Name\r\nNome\r\n");
    ScriptedPrompter prompter;
    // ProgramCopyDirectory takes this answer's parent, "stick", and adds VeltranoContactManager
    // because the parent has another name, which gives stick/VeltranoContactManager.
    prompter.fileAnswers << world.home.filePath("stick/VeltranoContactManager directory");
    // Yes to the offer to start the copied program.
    prompter.answers << true;
    ProgramCopy copy(world.tables, prompter, executable);
    QStringList started;
    // Records the program and its directory instead of starting a process.
    copy.startProgram = [&started](const QString& program, const QString& directory) {
        started << program << directory;
        return true;
    };
    copy.copyProgramAndData();

    const QString target = world.home.filePath("stick/VeltranoContactManager");
    QCOMPARE(prompter.fileRequests.size(), 1);
    QCOMPARE(prompter.fileRequests[0].title, QStringLiteral("Where do you want to copy VPM to"));
    QCOMPARE(prompter.shown,
             QStringList{"Copy successful. Want to execute from new directory for test?"});
    QCOMPARE(started, (QStringList{target + "/veltrano-contact-manager", target}));
    QCOMPARE(readFile(target + "/veltrano-contact-manager"), QByteArray("program"));
    QCOMPARE(readFile(target + "/ReportPhotoVeltrano2x2.rav"), QByteArray("layout"));
    // The translation is taken from beside the executable, although it is not in the program home.
    QCOMPARE(readFile(target + "/inglPort.tra"), QByteArray("Name\r\nNome\r\n"));
    // The copy keeps the language and pages, and backs up into a backup directory of its own.
    VeltranoSettings expected = original;
    // Only the backup directory differs: it points into the copy and is created empty.
    expected.backupDirectory = target + "/backup/";
    const auto copiedSettings = readSettingsFile(target + "/VeltranoContact.ini", {});
    QVERIFY(copiedSettings);
    QCOMPARE(copiedSettings->backupDirectory, expected.backupDirectory);
    QVERIFY(*copiedSettings == expected);
    QVERIFY(QDir(target + "/backup").exists());
    QVERIFY(QDir(target + "/backup").isEmpty());
    ContactTables copied(target + "/ContactsVeltranoDatabase");
    copied.openContactTables();
    // The database is copied with its one contact, and the original tables stay open.
    QCOMPARE(copied.ClientDataSetPhotos.recordCount(), 1);
    copied.closeAll();
    QVERIFY(world.photos().isActive() && world.memberships().isActive());

    // A path already inside a VeltranoContactManager directory maps to that directory; any other
    // path maps to one beside the chosen item.
    QCOMPARE(ProgramCopyDirectory("/media/x/VeltranoContactManager/any"),
             QStringLiteral("/media/x/VeltranoContactManager"));
    QCOMPARE(ProgramCopyDirectory("/media/x/any"),
             QStringLiteral("/media/x/VeltranoContactManager"));
}

void TestBackup::copyProgramRefusesTheProgramDirectory()
{
    ContactWorld world;
    const QString program = world.home.filePath("VeltranoContactManager");
    // The program home becomes the directory that the prompt answer then points into.
    qputenv("VELTRANO_HOME", program.toUtf8());
    QDir().mkpath(program + "/ContactsVeltranoDatabase");
    const QString executable = program + "/veltrano-contact-manager";
    writeFile(executable, "program");
    ScriptedPrompter prompter;
    // The parent of this answer is already named VeltranoContactManager, so nothing is appended
    // and the target is the program directory itself.
    prompter.fileAnswers << program + "/VeltranoContactManager directory";
    ProgramCopy copy(world.tables, prompter, executable);
    copy.copyProgramAndData();
    // Restored before the checks, so a failing check cannot leave the variable pointing here.
    qputenv("VELTRANO_HOME", world.home.path().toUtf8());
    QCOMPARE(prompter.shown, QStringList{"Backup folder is the same as the final folder"});
    // The refusal leaves the executable unwritten.
    QCOMPARE(readFile(executable), QByteArray("program"));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_Backup.moc"
