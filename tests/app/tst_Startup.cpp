/*
 * Drives the program's start-up inside the test process through the ProgramHome and ProgramRun
 * fixtures. Each test creates its ProgramHome before its ProgramRun, and whatever files it writes
 * in between are what the start-up finds: the settings, contacts, backup, marker or damaged table.
 * The tests cover the first-run language choice, the welcome on later runs, reopening the splash
 * from the main window, the crash marker, a damaged table answered through the prompter's queued
 * answers, the screen-size warning text and the help keys.
 */
#include "FormContactManager.h"
#include "ProgramHome.h"
#include "ProgramState.h"
#include "SettingsFile.h"
#include "SplashScreenContacts.h"
#include "StartupFixture.h"
#include "TranslateText.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void firstRunOffersTheLanguages();
    void laterRunWelcomes_data();
    void laterRunWelcomes();
    void splashShowsAgainFromTheImportPage();
    void crashMarker_data();
    void crashMarker();
    void damagedTable_data();
    void damagedTable();
    void screenSizeWarning_data();
    void screenSizeWarning();
    void helpKeysShowTheHelpWindow_data();
    void helpKeysShowTheHelpWindow();
};

// With no settings file, start-up creates empty table files and the startingUp marker, shows only
// the language buttons on the splash and keeps the main window hidden; the marker goes only once
// the main window is shown.
void TestStartup::firstRunOffersTheLanguages()
{
    ProgramHome home;
    ProgramRun run;
    QVERIFY(run.startUp());
    const QDir data(ProgramDirectory::dataDirectory());
    QVERIFY(data.exists(QStringLiteral("photos.txt")));
    QVERIFY(data.exists(QStringLiteral("namesGroups.txt")));
    QVERIFY(QDir(home.path()).exists(QStringLiteral("startingUp")));
    QVERIFY(!ProgramState::StartupInProgress);

    TsplashScreenContacts& splash = run.program->splash();
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.size(), QSize(598, 493));
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(run.find<QProgressBar>(splash, "ProgressBarSplash")->isHidden());
    QVERIFY(run.find<QPushButton>(splash, "BitBtnWelcome")->isHidden());
    QVERIFY(run.find<QPushButton>(splash, "BitBtnEnglish")->isVisible());
    auto* portuguese = run.find<QPushButton>(splash, "BitBtnPortuguese");
    // The three leading spaces are part of the expected caption.
    QCOMPARE(portuguese->text(), QStringLiteral("   Português"));
    QVERIFY(!run.program->mainWindow().isVisible());

    QTest::mouseClick(portuguese, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return splash.isHidden(); }));
    // The splash is already hidden here; waitForSplash still runs before the language is checked.
    run.program->waitForSplash();
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Portuguese"));

    run.program->showMainWindow();
    TFormContactManager& main = run.program->mainWindow();
    QVERIFY(main.isVisible());
    QVERIFY(main.windowState() & Qt::WindowMaximized);
    QVERIFY(run.find<QLabel>(main, "ImageSplashSmall")->isVisible());
    QVERIFY(run.find<QPushButton>(main, "BitBtnExit")->isVisible());
    QVERIFY(!QDir(home.path()).exists(QStringLiteral("startingUp")));
}

// The saved name must match exactly: "portuguese" in lower case is not recognized, so English
// stays in force and the caption is the English one.
void TestStartup::laterRunWelcomes_data()
{
    QTest::addColumn<QString>("savedLanguage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("languageInForce");
    QTest::newRow("Portuguese") << "Portuguese"
                                << "Benvindo ao Veltrano Contact Manager"
                                << "Portuguese";
    QTest::newRow("English") << "English"
                             << "Welcome to Veltrano Contact Manager"
                             << "English";
    QTest::newRow("lower case") << "portuguese"
                                << "Welcome to Veltrano Contact Manager"
                                << "English";
}

void TestStartup::laterRunWelcomes()
{
    QFETCH(QString, savedLanguage);
    QFETCH(QString, caption);
    QFETCH(QString, languageInForce);
    ProgramHome home;
    VeltranoSettings saved;
    saved.languageName = savedLanguage;
    QVERIFY(writeSettingsFile(home.filePath(QStringLiteral("VeltranoContact.ini")), saved));

    ProgramRun run;
    QVERIFY(run.startUp());
    TsplashScreenContacts& splash = run.program->splash();
    auto* welcome = run.find<QPushButton>(splash, "BitBtnWelcome");
    QVERIFY(welcome->isVisible());
    QVERIFY(run.find<QPushButton>(splash, "BitBtnEnglish")->isHidden());
    QVERIFY(run.find<QPushButton>(splash, "BitBtnPortuguese")->isHidden());
    QCOMPARE(welcome->text(), caption);
    QCOMPARE(CurrentLanguageName(), languageInForce);
    // Clicking Welcome hides the splash at once, without waiting, and leaves the language as it
    // was.
    QTest::mouseClick(welcome, Qt::LeftButton);
    QVERIFY(splash.isHidden());
    QCOMPARE(CurrentLanguageName(), languageInForce);
}

void TestStartup::splashShowsAgainFromTheImportPage()
{
    ProgramHome home;
    ProgramRun run;
    QVERIFY(run.startUp());
    TsplashScreenContacts& splash = run.program->splash();
    TFormContactManager& main = run.program->mainWindow();
    auto* picture = run.find<QLabel>(splash, "ImageSplash");
    QTest::mouseClick(picture, Qt::LeftButton); // closes while the small copy is hidden
    QVERIFY(splash.isHidden());
    run.program->showMainWindow();

    auto* small = run.find<QLabel>(main, "ImageSplashSmall");
    QVERIFY(small->isVisible());
    // Clicking the small picture brings back the splash and hides both the small picture and the
    // Exit button.
    QTest::mouseClick(small, Qt::LeftButton);
    QVERIFY(splash.isVisible());
    QVERIFY(small->isHidden());
    QVERIFY(run.find<QPushButton>(main, "BitBtnExit")->isHidden());
    auto* welcome = run.find<QPushButton>(splash, "BitBtnWelcome");
    QVERIFY(welcome->isVisible());
    // Reopened from the main window, the Welcome button carries the slogan instead of the welcome
    // text, and no language button shows.
    QCOMPARE(welcome->text(), QStringLiteral("Better manage and access your contacts!"));
    QVERIFY(run.find<QPushButton>(splash, "BitBtnPortuguese")->isHidden());

    // Closing the splash with its button shows the small picture again.
    QTest::mouseClick(welcome, Qt::LeftButton);
    QVERIFY(splash.isHidden());
    QVERIFY(small->isVisible());
}

// Three rows: a marker with an older backup holding two contacts, no marker, and a marker with no
// backup at all.
void TestStartup::crashMarker_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("backupHoldsContacts");
    QTest::newRow("marker and an older backup") << true << true;
    QTest::newRow("no marker") << false << true;
    QTest::newRow("marker without a backup") << true << false;
}

// Sound table files are what opens, marker or not: a start that did not finish harms no file.
void TestStartup::crashMarker()
{
    QFETCH(bool, marker);
    QFETCH(bool, backupHoldsContacts);
    ProgramHome home;
    writeContacts(ProgramDirectory::dataDirectory(), {"Eva"});
    if (backupHoldsContacts)
        writeContacts(home.filePath(QStringLiteral("backup")), {"Ana", "Rui"});
    if (marker)
        QDir(home.path()).mkdir(QStringLiteral("startingUp"));

    ProgramRun run;
    QVERIFY(run.startUp());
    Table& photos = run.program->tables().ClientDataSetPhotos;
    QCOMPARE(photos.recordCount(), 1);
    QCOMPARE(photos.asString(QStringLiteral("Name")), QStringLiteral("Eva"));
    QVERIFY(QDir(home.path()).exists(QStringLiteral("backup")));
    // The marker is still present after startUp in every row, because it is only removed once the
    // main window shows.
    QVERIFY(QDir(home.path()).exists(QStringLiteral("startingUp")));
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("ContactsVeltranoDatabase.damaged"))));
    // No row asks the user anything.
    QCOMPARE(run.prompter.shown, QStringList());
}

// The row gives the single answer queued for the prompter's question about the damaged table.
void TestStartup::damagedTable_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restore from backup") << true;
    QTest::newRow("leave it") << false;
}

void TestStartup::damagedTable()
{
    QFETCH(bool, restore);
    ProgramHome home;
    writeContacts(home.filePath(QStringLiteral("backup")), {"Ana"});
    const QString photos = ProgramDirectory::dataDirectory() + QStringLiteral("/photos.txt");
    QDir().mkpath(ProgramDirectory::dataDirectory());
    // Any content that is not a table file is enough to make photos.txt unreadable.
    const QByteArray damaged("this is no table file\n");
    writeFile(photos, damaged);

    ProgramRun run;
    run.prompter.answers = {restore};
    // startUp returns true only when the user agrees to restore; declining ends the start-up with
    // false.
    QCOMPARE(run.startUp(), restore);
    QVERIFY(!run.prompter.shown.isEmpty());
    QVERIFY2(run.prompter.shown.first().contains(QStringLiteral("photos.txt")),
             qPrintable(run.prompter.shown.first()));
    if (restore) {
        QCOMPARE(run.program->tables().ClientDataSetPhotos.recordCount(), 1);
        // On restore, the damaged file is moved to ContactsVeltranoDatabase.damaged in the home,
        // unchanged, and the backup's single contact is what opens.
        QCOMPARE(
            readFile(home.filePath(QStringLiteral("ContactsVeltranoDatabase.damaged/photos.txt"))),
            damaged);
    } else {
        // Declining leaves the damaged file in place, byte for byte.
        QCOMPARE(readFile(photos), damaged);
    }
    // Resetting the program ends the run in order, as closing it would.
    run.program.reset();
    // An orderly end leaves no marker, so the next start does not restore on its own.
    QVERIFY(!QDir(home.path()).exists(QStringLiteral("startingUp")));
    if (!restore)
        QCOMPARE(readFile(photos), damaged);
}

// Both sides must reach 1024x768. One pixel short in either width or height gives the warning,
// which names the actual size. Exactly 1024x768 gives an empty string.
void TestStartup::screenSizeWarning_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("warning");
    QTest::newRow("1024 x 767") << QSize(1024, 767)
                                << "Screen resolution = 1024x767. Recommended minimum is 1024x768.";
    QTest::newRow("1023 x 768") << QSize(1023, 768)
                                << "Screen resolution = 1023x768. Recommended minimum is 1024x768.";
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QString();
}

void TestStartup::screenSizeWarning()
{
    QFETCH(QSize, screen);
    QFETCH(QString, warning);
    // screenSizeWarning is checked as a plain function of the size, with no program started.
    QCOMPARE(ContactsVeltrano::screenSizeWarning(screen), warning);
}

// F1 and the dedicated Help key must both open the same help window.
void TestStartup::helpKeysShowTheHelpWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("F1") << int(Qt::Key_F1);
    QTest::newRow("Help") << int(Qt::Key_Help);
}

void TestStartup::helpKeysShowTheHelpWindow()
{
    QFETCH(int, key);
    ProgramHome home;
    ProgramRun run;
    QVERIFY(run.startUp());
    // Clicking the splash picture closes the splash, so the main window can take the key.
    QTest::mouseClick(run.find<QLabel>(run.program->splash(), "ImageSplash"), Qt::LeftButton);
    run.program->showMainWindow();
    QWidget& help = run.program->helpWindow();
    QCOMPARE(help.objectName(), QStringLiteral("FormContactManagerhelp"));
    QVERIFY(help.isHidden());
    // The key is sent to the page control. The help window starts hidden and must be visible
    // afterwards.
    QTest::keyClick(run.find<QWidget>(run.program->mainWindow(), "PageControl1"), Qt::Key(key));
    QVERIFY(help.isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"
