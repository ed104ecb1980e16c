/*
 * Tests what the contact manager does when its main window closes or the program is terminated.
 * Each case builds its own ProgramHome and ProgramRun and changes state through the main window.
 * It then closes or terminates and checks the settings file, the backup directory or a second run
 * on the same home. The settings are read from disk only after the close or termination that
 * writes them. The data-driven backup case varies the backup choice, the save count and the days
 * since the last backup, to show when a close makes an automatic copy.
 */
#include "DayNumber.h"
#include "FormContactManager.h"
#include "IntranetServerPanel.h"
#include "LanguageChoice.h"
#include "ProgramHome.h"
#include "SettingsFile.h"
#include "SplashScreenContacts.h"
#include "StartupFixture.h"
#include "TranslateText.h"
#include "WindowColor.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Full path of the settings file in the program directory; the tests check whether it exists to
// tell whether a close or termination wrote the settings.
QString settingsPath()
{
    return ProgramDirectory::filePath(ProgramDirectory::SettingsFileName);
}

} // namespace

class TestClosing : public QObject {
    Q_OBJECT

private slots:
    void restartGivesBackTheSettings();
    void closeWhileViewsMaximizedIsRefused();
    void automaticBackupAtClose_data();
    void automaticBackupAtClose();
    void terminationWhileTheSplashWaits();
    void terminationWhileViewsMaximized();
};

// The first run changes tab pages, window colour, language and every settings field set below,
// then closes. A second run on the same home must give all of them back. The inner block ends the
// first run before the second one starts.
void TestClosing::restartGivesBackTheSettings()
{
    ProgramHome home;
    // The restart switches the intranet server on: on the loopback address only.
    IntranetServerPanel::storeListenAddress(QStringLiteral("127.0.0.1"));
    // Filled just before the close, so the comparison after the restart covers exactly what the
    // first run held.
    VeltranoSettings before;
    {
        ProgramRun run;
        run.startAndShow();
        TFormContactManager& main = run.program->mainWindow();
        run.find<QTabWidget>(main, "PageControl1")->setCurrentIndex(3);
        run.find<QTabWidget>(main, "PageControlGridsPhotos")->setCurrentIndex(4);
        // The second run must report this as red 166, green 202, blue 240, so the lowest byte of
        // the value is read as red.
        main.setWindowColor(0xF0CAA6);
        VeltranoSettings& s = main.settings();
        s.intranetPort = QStringLiteral("8081");
        s.intranetServerOn = true;
        s.intranetPassword = QStringLiteral("o'neil\x1d");
        s.serviceUserName = QStringLiteral("maria");
        s.backupDirectory = home.filePath(QStringLiteral("elsewhere/"));
        s.automaticBackupChoice = 0;
        s.contactsAddedThreshold = QStringLiteral("30");
        s.daysPassedThreshold = QStringLiteral("3");
        s.saveCounter = 9;
        s.lastBackup = 45000.25;
        s.lastHarvestedMessage = QStringLiteral("<m1@example.org>");
        s.syncServer = QStringLiteral("http://127.0.0.1:9/sync");
        s.syncUser = QStringLiteral("u");
        s.syncPassword = QStringLiteral("p");
        s.syncDatabase = QStringLiteral("card");
        s.deviceId = QStringLiteral("dev");
        s.itemCounter = 5;
        main.language().choosePortuguese();
        // Taken after every change, the language included, because the last check of the test
        // compares against this copy.
        before = main.currentSettings();
        // A close that succeeds must leave the settings file behind; the second run reads its
        // settings from it.
        QVERIFY(main.close());
        QVERIFY(QFile::exists(settingsPath()));
    }
    ProgramRun run;
    // startUp returns whether the start succeeded, so it is checked before anything is read from
    // the window.
    QVERIFY(run.startUp());
    TFormContactManager& main = run.program->mainWindow();
    QCOMPARE(run.find<QTabWidget>(main, "PageControl1")->currentIndex(), 3);
    QCOMPARE(run.find<QTabWidget>(main, "PageControlGridsPhotos")->currentIndex(), 4);
    QCOMPARE(main.palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Portuguese"));
    QCOMPARE(main.currentSettings(), before);
}

// With the views maximized, the first close is refused: it restores both page controls, puts the
// button back to Max and writes no settings. Only the second close goes through and writes the
// file.
void TestClosing::closeWhileViewsMaximizedIsRefused()
{
    ProgramHome home;
    ProgramRun run;
    run.startAndShow();
    TFormContactManager& main = run.program->mainWindow();
    auto* maxMin = run.find<QPushButton>(main, "ButtonMaxMin");
    auto* left = run.find<QWidget>(main, "PageControl1");
    auto* topRight = run.find<QWidget>(main, "PageControlTopLeft");
    QCOMPARE(maxMin->text(), QStringLiteral("Max"));
    // Clicking Max hides the left page control and the top one, and the button text becomes Med.
    QTest::mouseClick(maxMin, Qt::LeftButton);
    QVERIFY(left->isHidden() && topRight->isHidden());
    QCOMPARE(maxMin->text(), QStringLiteral("Med"));

    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QVERIFY(!main.viewsMaximized());
    QVERIFY(left->isVisible() && topRight->isVisible());
    QCOMPARE(maxMin->text(), QStringLiteral("Max"));
    QVERIFY(!QFile::exists(settingsPath()));

    QVERIFY(main.close());
    QVERIFY(QFile::exists(settingsPath()));
}

// As the rows use them, choice 1 backs up by saves, 2 by days, 3 by either and 0 never. The rows
// that sit exactly on a threshold (10 saves, 14 days) expect no backup, so a threshold must be
// passed, not just reached.
void TestClosing::automaticBackupAtClose_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("backedUp");
    QTest::newRow("11 saves, threshold 10") << 1 << 11 << 0 << true;
    QTest::newRow("10 saves, threshold 10") << 1 << 10 << 0 << false;
    QTest::newRow("15 days, threshold 14") << 2 << 0 << 15 << true;
    QTest::newRow("14 days, threshold 14") << 2 << 0 << 14 << false;
    QTest::newRow("either, by days") << 3 << 0 << 15 << true;
    QTest::newRow("none") << 0 << 50 << 50 << false;
}

void TestClosing::automaticBackupAtClose()
{
    QFETCH(int, choice);
    QFETCH(int, saves);
    QFETCH(int, daysAgo);
    QFETCH(bool, backedUp);
    ProgramHome home;
    ProgramRun run;
    run.startAndShow();
    // The test clock's date moved back daysAgo days and turned into a day number; with 15, the row
    // expects a backup by days.
    const double lastBackup = DayNumber::fromDate(run.clock.current.date().addDays(-daysAgo));
    VeltranoSettings& s = run.program->mainWindow().settings();
    s.automaticBackupChoice = choice;
    s.saveCounter = saves;
    s.lastBackup = lastBackup;
    QVERIFY(run.program->mainWindow().close());

    // A backup puts the table files in the home's backup directory, so both files exist exactly
    // when backedUp is true.
    const QDir backup(home.filePath(QStringLiteral("backup")));
    QCOMPARE(backup.exists(QStringLiteral("photos.txt")), backedUp);
    QCOMPARE(backup.exists(QStringLiteral("namesGroups.txt")), backedUp);
    const auto written = readSettingsFile(settingsPath(), {});
    QVERIFY(written);
    // After a backup, the save counter is written as 0 and lastBackup as the clock's current date
    // and time; without one, both keep the values set above.
    QCOMPARE(written->saveCounter, backedUp ? 0 : saves);
    QCOMPARE(written->lastBackup,
             backedUp ? DayNumber::fromDateTime(run.clock.current) : lastBackup);
    // The tables were opened again after the copy and stay usable until the end.
    QVERIFY(run.program->tables().ClientDataSetPhotos.isActive());
}

// Terminating while the splash waits must still write the settings, including a change made just
// before. exec must return 0. Once the program object is destroyed, no startingUp marker may
// remain in the home directory.
void TestClosing::terminationWhileTheSplashWaits()
{
    ProgramHome home;
    ProgramRun run;
    QVERIFY(run.startUp());
    run.program->mainWindow().settings().syncUser = QStringLiteral("kept");
    run.program->terminate();
    run.program->waitForSplash();
    QCOMPARE(run.program->exec(), 0);
    const auto written = readSettingsFile(settingsPath(), {});
    QVERIFY(written);
    QCOMPARE(written->syncUser, QStringLiteral("kept"));
    // The marker is checked only after the program object is reset.
    run.program.reset();
    QVERIFY(!QDir(home.path()).exists(QStringLiteral("startingUp")));
}

// Termination is not refused the way a close is while the views are maximized: the window hides
// and the settings are written anyway.
void TestClosing::terminationWhileViewsMaximized()
{
    ProgramHome home;
    ProgramRun run;
    run.startAndShow();
    TFormContactManager& main = run.program->mainWindow();
    main.toggleViewsMaximized();
    run.program->terminate();
    QVERIFY(main.isHidden());
    QVERIFY(QFile::exists(settingsPath()));
}

QTEST_MAIN(TestClosing)
#include "tst_Closing.moc"
