/*
 * Qt Test cases for the "Database backup" page of the Setup tab. Each test makes a ProgramHome
 * first and then a BackupRun, which starts the program, closes the splash and opens the page.
 * Because the home is declared first, it is destroyed after the program. Controls are found by
 * object name, and a missing one ends the run. ScriptedPrompter records each message shown and
 * each file request, and it answers file requests from a prepared list.
 */
#include "BackupPage.h"
#include "ContactRules.h"
#include "ContactTables.h"
#include "FormContactManager.h"
#include "ProgramHome.h"
#include "SettingsFile.h"
#include "SplashScreenContacts.h"
#include "StartupFixture.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The running program with the "Database backup" page shown.
struct BackupRun : ProgramRun {
    // Tab index 5 of the main tabs and page 1 of the help tabs make up the backup page.
    BackupRun()
    {
        // qFatal ends the whole test run, not only the current test.
        if (!startUp())
            qFatal("the program did not start");
        program->splash().close();
        program->showMainWindow();
        // A warning about the offscreen screen's size is cleared here, so tests count only their
        // own messages.
        prompter.shown.clear(); // the small offscreen screen's warning
        find<QTabWidget>(main(), "PageControl1")->setCurrentIndex(5);
        find<QTabWidget>(main(), "PageControlHelp")->setCurrentIndex(1);
    }
    void click(const char* buttonName)
    {
        QTest::mouseClick(control<QPushButton>(buttonName), Qt::LeftButton);
    }
    void addContact(const QString& name)
    {
        // Contacts go in through the same rules a user's save goes through, so the save counter
        // moves.
        addThroughRules(program->tables(), main().lifecycle(), NewContact(name));
    }
    int contactsFound()
    {
        // The filter is applied again first, so the count reflects the rows as they now stand in
        // the tables.
        main().lifecycle().ReapplyFilter();
        return main().search().ResultCount();
    }
};

} // namespace

class TestBackupPage : public QObject {
    Q_OBJECT

private slots:
    void ruleShowsItsThresholds_data();
    void ruleShowsItsThresholds();
    void editsReachTheSettingsFile();
    void backUpThenRestoreByHand();
    void backupWhileWorkingIsWholeAndShowsProgress();
    void fileMenuBackup();
    void chooseDirectory();
    void copyNowAsksWhere();
};

// The rule number is also the index of its radio button: 0 none, 1 contacts added, 2 days passed,
// 3 either.
void TestBackupPage::ruleShowsItsThresholds_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("contactsShown");
    QTest::addColumn<bool>("daysShown");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("contacts added") << 1 << true << false;
    QTest::newRow("days passed") << 2 << false << true;
    QTest::newRow("either") << 3 << true << true;
}

void TestBackupPage::ruleShowsItsThresholds()
{
    QFETCH(int, rule);
    QFETCH(bool, contactsShown);
    QFETCH(bool, daysShown);
    ProgramHome home;
    BackupRun run;
    auto* box = run.control<QGroupBox>("RadioGroupBackupChoices");
    const QList<QRadioButton*> items = box->findChildren<QRadioButton*>();
    QCOMPARE(items.size(), 4);
    // The click lands 5 pixels from the left edge at half height, over the indicator rather than
    // the centre of a possibly wide button.
    QTest::mouseClick(items[rule], Qt::LeftButton, {}, QPoint(5, items[rule]->height() / 2));
    QCOMPARE(run.main().settings().automaticBackupChoice, rule);
    QCOMPARE(run.control("EditNewFotosForBackUp")->isVisible(), contactsShown);
    QCOMPARE(run.control("EditDaysPassedForBackup")->isVisible(), daysShown);
}

void TestBackupPage::editsReachTheSettingsFile()
{
    ProgramHome home;
    const QString elsewhere = home.filePath(QStringLiteral("saves/"));
    {
        // The run is scoped so that closing the main window writes the settings file before it is
        // read below.
        BackupRun run;
        // The defaults are shown before anything is changed.
        QCOMPARE(run.control<QLineEdit>("EditDatabaseBackupDirectory")->text(),
                 ProgramDirectory::defaultBackupDirectory());
        QCOMPARE(run.control<QLineEdit>("EditNewFotosForBackUp")->text(), QStringLiteral("10"));
        run.control<QLineEdit>("EditDatabaseBackupDirectory")->setText(elsewhere);
        run.control<QGroupBox>("RadioGroupBackupChoices")->findChildren<QRadioButton*>()[3]->click();
        // keyClicks appends, so the shown "14" becomes "140", the value checked in the file.
        QTest::keyClicks(run.control<QLineEdit>("EditDaysPassedForBackup"), QStringLiteral("0"));
        // close() returns true only if the window accepted the close.
        QVERIFY(run.main().close());
    }
    const auto written =
        readSettingsFile(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName), {});
    QVERIFY(written);
    QCOMPARE(written->backupDirectory, elsewhere);
    QCOMPARE(written->automaticBackupChoice, 3);
    QCOMPARE(written->daysPassedThreshold, QStringLiteral("140"));

    // A second run in the same home must show the values it read back, and rule 3 shows the
    // contacts field.
    BackupRun again;
    QCOMPARE(again.control<QLineEdit>("EditDatabaseBackupDirectory")->text(), elsewhere);
    QCOMPARE(again.control<QLineEdit>("EditDaysPassedForBackup")->text(), QStringLiteral("140"));
    QVERIFY(again.control("EditNewFotosForBackUp")->isVisible());
}

void TestBackupPage::backUpThenRestoreByHand()
{
    ProgramHome home;
    BackupRun run;
    // A directory that does not exist yet is made by the backup.
    const QString saves = home.filePath(QStringLiteral("saves/"));
    run.control<QLineEdit>("EditDatabaseBackupDirectory")->setText(saves);
    run.addContact(QStringLiteral("Ana"));
    // The added contact leaves unsaved work counted, which the backup must reset.
    QVERIFY(run.main().settings().saveCounter > 0);
    const QString caption = run.main().windowTitle();

    run.click("BitBtnBackup");
    // The backup ends after the click returns, so the test waits for the first message.
    QVERIFY(QTest::qWaitFor([&] { return !run.prompter.shown.isEmpty(); }));
    QCOMPARE(run.prompter.shown.value(0), QStringLiteral("Backup completed"));
    QVERIFY(QFile::exists(saves + QStringLiteral("photos.txt")));
    // A copy is also expected in the home's "backup" directory, beside the one in the chosen
    // directory.
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("backup/photos.txt"))));
    QCOMPARE(run.main().settings().saveCounter, 0);
    QCOMPARE(run.main().windowTitle(), caption);
    QVERIFY(run.control("BitBtnBackup")->isEnabled());

    run.addContact(QStringLiteral("Rui"));
    // Two contacts before the restore; the backup held only Ana, so one remains after it.
    QCOMPARE(run.contactsFound(), 2);
    run.click("BitBtnRestore");
    // Index 1, since message 0 was "Backup completed".
    QCOMPARE(run.prompter.shown.value(1), QStringLiteral("Restore completed"));
    QCOMPARE(run.program->tables().ClientDataSetPhotos.recordCount(), 1);
    // The search index was rebuilt from the restored rows: Rui is gone from the views.
    QCOMPARE(run.contactsFound(), 1);
    QVERIFY(run.control("BitBtnRestore")->isEnabled());
}

// The backup runs beside the user's work: the window shows its progress and takes the next
// save at once, and the backup holds the contacts as they were when it was asked for.
void TestBackupPage::backupWhileWorkingIsWholeAndShowsProgress()
{
    ProgramHome home;
    BackupRun run;
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        // Zero-padded to two digits: i = 5 gives "Contact 05".
        names << QStringLiteral("Contact %1").arg(i, 2, 10, QLatin1Char('0'));
        run.addContact(names.last());
    }
    const QString saves = home.filePath(QStringLiteral("saves/"));
    run.control<QLineEdit>("EditDatabaseBackupDirectory")->setText(saves);
    const QString caption = run.main().windowTitle();
    QWidget* progress = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("formProgression"))
            progress = window;
    QVERIFY(progress);

    run.click("BitBtnBackup");
    // Visible straight after the click, while the backup is still running.
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(),
             QStringLiteral("Backup to ") + QDir::toNativeSeparators(home.filePath("saves")));
    QCOMPARE(run.main().windowTitle(), QStringLiteral("Backup operations"));
    QVERIFY(!run.control("BitBtnBackup")->isEnabled());
    QVERIFY(!run.control("BitBtnRestore")->isEnabled());
    auto* menuItem = run.main().findChild<QAction*>(QStringLiteral("Backup1"));
    QVERIFY(!menuItem->isEnabled());
    // A save during the backup must go through at once.
    run.addContact(QStringLiteral("Late"));
    // The save wrote the status line into the caption; the backup's end leaves it there.
    const QString status = run.main().windowTitle();
    QVERIFY(status != caption && status != QStringLiteral("Backup operations"));

    QVERIFY(QTest::qWaitFor([&] { return !run.prompter.shown.isEmpty(); }));
    // Exactly one message, so the late save raised none of its own.
    QCOMPARE(run.prompter.shown, QStringList{QStringLiteral("Backup completed")});
    QVERIFY(!progress->isVisible());
    QCOMPARE(run.main().windowTitle(), status);
    QVERIFY(run.control("BitBtnBackup")->isEnabled());
    QVERIFY(run.control("BitBtnRestore")->isEnabled());
    QVERIFY(menuItem->isEnabled());
    // The backup reset the counter to what it had copied; the later save of "Late" leaves it at 1.
    QCOMPARE(run.main().settings().saveCounter, 1); // "Late" is not in the backup
    // 30 named contacts plus "Late" gives 31 rows.
    QCOMPARE(run.program->tables().ClientDataSetPhotos.recordCount(), names.size() + 1);

    // Both copies must hold the 30 names in table order and one membership row for each, with no
    // trace of "Late".
    for (const QString& directory : {saves, home.filePath(QStringLiteral("backup"))}) {
        ContactTables copy(directory);
        copy.openContactTables();
        QStringList copied;
        for (copy.ClientDataSetPhotos.first(); !copy.ClientDataSetPhotos.eof();
             copy.ClientDataSetPhotos.next())
            copied << copy.ClientDataSetPhotos.asString(QStringLiteral("Name"));
        QCOMPARE(copied, names);
        QCOMPARE(copy.ClientDataSetNamesGroups.recordCount(), names.size());
        copy.closeAll();
    }
}

void TestBackupPage::fileMenuBackup()
{
    ProgramHome home;
    BackupRun run;
    run.addContact(QStringLiteral("Ana"));
    // The menu item runs the same backup into the home's default "backup" directory.
    run.main().findChild<QAction*>(QStringLiteral("Backup1"))->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !run.prompter.shown.isEmpty(); }));
    QCOMPARE(run.prompter.shown, QStringList{QStringLiteral("Backup completed")});
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("backup/photos.txt"))));
}

void TestBackupPage::chooseDirectory()
{
    ProgramHome home;
    BackupRun run;
    auto* edit = run.control<QLineEdit>("EditDatabaseBackupDirectory");
    edit->setText(QStringLiteral("/media/stick"));
    run.prompter.fileAnswers = {QStringLiteral("/media/card/saves/files")};
    run.click("BitBtn9");
    QCOMPARE(run.prompter.fileRequests.size(), 1);
    // The proposal is the current directory plus "files": "/media/stick" gives
    // "/media/stick/files". The answer's directory part, with a trailing slash, becomes the new
    // setting.
    QCOMPARE(run.prompter.fileRequests[0].proposed, QStringLiteral("/media/stick/files"));
    QVERIFY(!run.prompter.fileRequests[0].mustExist);
    QCOMPARE(edit->text(), QStringLiteral("/media/card/saves/"));
    QCOMPARE(run.main().settings().backupDirectory, QStringLiteral("/media/card/saves/"));

    // No answers remain, so the request counts as cancelled.
    run.click("BitBtn9"); // cancelled: the directory stays
    QCOMPARE(edit->text(), QStringLiteral("/media/card/saves/"));
}

void TestBackupPage::copyNowAsksWhere()
{
    ProgramHome home;
    BackupRun run;
    run.addContact(QStringLiteral("Ana"));
    const QString medium = home.filePath(QStringLiteral("medium"));
    QDir().mkpath(medium);
    run.prompter.fileAnswers = {medium + QStringLiteral("/VeltranoContactManager directory")};
    run.click("BitBtnCopyExeFilesToDirectory");
    QCOMPARE(run.prompter.fileRequests.value(0).title,
             QStringLiteral("Where do you want to copy VPM to"));
    // The copy is expected in a folder directly under `medium`, not at the answered path itself.
    const QDir copied(medium + QStringLiteral("/VeltranoContactManager"));
    QVERIFY(copied.exists(QStringLiteral("ContactsVeltranoDatabase/photos.txt")));
    QVERIFY(copied.exists(QStringLiteral("backup")));
    // The tables closed for the copy are open again.
    QVERIFY(run.program->tables().ClientDataSetPhotos.isActive());
    QVERIFY(run.program->tables().ClientDataSetNamesGroups.isActive());
}

QTEST_MAIN(TestBackupPage)
#include "tst_BackupPage.moc"
