// Saves a picture of the whole screen with the main window as the user first meets it.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" screenshot_main_window out.png
// A second argument "splash" draws the splash instead; "portuguese" the main window in
// Portuguese, with the shipped translation table. Further words: "contacts" fills the data
// directory with 200 generated contacts first, "contact-page" shows the Contact page,
// "backup-page" the Setup tab's "Database backup" page.
#include "ContactGenerator.h"
#include "ContactTables.h"
#include "ContactsVeltrano.h"
#include "FixedClock.h"
#include "FormContactManager.h"
#include "LanguageChoice.h"
#include "ProgramDirectory.h"
#include "ScriptedPrompter.h"
#include "SplashScreenContacts.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QList<QByteArray> words;
    for (int i = 2; i < argc; ++i)
        words << QByteArray(argv[i]);
    const bool splashOnly = words.contains("splash");
    const bool portuguese = words.contains("portuguese");
    QTemporaryDir home;
    qputenv("VELTRANO_HOME", home.path().toUtf8());
    QFile::copy(QStringLiteral(SHIPPED_TRANSLATION_TABLE), home.filePath("inglPort.tra"));
    ContactsVeltrano::ensureDataDirectory();
    if (words.contains("contacts")) {
        ContactTables tables(ProgramDirectory::dataDirectory());
        tables.openContactTables();
        GeneratorOptions options;
        options.contacts = 200;
        generateContacts(tables, options);
        tables.closeAll();
    }
    ScriptedPrompter prompter;
    FixedClock clock;
    ContactsVeltrano program(prompter, clock);
    if (!program.startUp())
        return 1;
    if (!splashOnly) {
        program.splash().close();
        program.showMainWindow();
        if (portuguese)
            program.mainWindow().language().ImagePortugueseClick();
        if (words.contains("contact-page"))
            if (auto* pages = program.mainWindow().findChild<QTabWidget*>("PageControl1"))
                pages->setCurrentIndex(2);
        if (words.contains("backup-page")) {
            auto& main = program.mainWindow();
            main.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(5);
            main.findChild<QTabWidget*>("PageControlHelp")->setCurrentIndex(1);
        }
        QTest::qWaitForWindowExposed(&program.mainWindow());
    } else {
        QTest::qWaitForWindowExposed(&program.splash());
    }
    QTest::qWait(300); // let the window manager-less server settle the maximised geometry
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))
               ? 0
               : 1;
}
