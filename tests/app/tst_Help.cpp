// Help as the user reaches it: F1, the Help menu and the help button show the help window; the
// "About" page and the e-mail labels open a message to the developers in the mail program, the
// clubs button the service's page in the browser.
#include "FormContactManager.h"
#include "ProgramAddresses.h"
#include "ProgramHome.h"
#include "StartupFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTabWidget>
#include <QUrlQuery>

namespace {

// Stands in for the desktop's mail program and browser: it records what it is asked to open.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    // Registers this object for the mailto, http and https schemes, so any
    // QDesktopServices::openUrl call for them reaches open() instead of starting a real mail
    // program or browser.
    OpenedAddresses()
    {
        for (const char* scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Removes the handlers for the same three schemes, so that desktop URL handling goes back to
    // the default once the object goes out of scope.
    ~OpenedAddresses() override
    {
        for (const char* scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Each address in the order it was opened; the tests check entries by position, so the order
    // of the clicks matters.
    QList<QUrl> opened;
public slots:
    // Named by the string "open" in setUrlHandler, so this must stay a slot that takes a const
    // QUrl&.
    void open(const QUrl& address) { opened << address; }
};

// Scans the top-level widgets by object name, because the help window is a window of its own and
// not a child of the main window; returns null if no such window exists.
QWidget* helpWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("FormContactManagerhelp"))
            return window;
    return nullptr;
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void helpWindowAnswersF1TheMenuAndTheButton()
    {
        ProgramHome home;
        ProgramRun run;
        run.startAndShow();
        TFormContactManager& main = run.program->mainWindow();
        QWidget* help = helpWindow();
        // The help window already exists after start-up but is hidden, so each later isVisible
        // check shows that the step just before it opened the window.
        QVERIFY(help && !help->isVisible());
        auto* pages = help->findChild<QTabWidget*>(QStringLiteral("PageControlHelpAndWizards"));

        // F1 is sent to the main window's page control, which is where a user's key press would
        // land.
        QTest::keyClick(run.find<QWidget>(main, "PageControl1"), Qt::Key_F1);
        QVERIFY(help->isVisible());
        // Hiding the window between steps lets each check credit only the trigger just before it.
        help->hide();
        // Leaves the help tabs on index 1 before the menu action, so the check that follows shows
        // which page the action itself selects.
        pages->setCurrentIndex(1);
        main.findChild<QAction*>(QStringLiteral("Main1"))->trigger();
        QVERIFY(help->isVisible());
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
        help->hide();
        QTest::mouseClick(run.find<QPushButton>(main, "BitBtn2"), Qt::LeftButton);
        QVERIFY(help->isVisible());
    }

    void aboutPageAndLabelsWriteToTheDevelopers()
    {
        ProgramHome home;
        ProgramRun run;
        run.startAndShow();
        TFormContactManager& main = run.program->mainWindow();
        // Created after start-up, so only the addresses opened from here on are recorded; it is
        // destroyed before `run`, which removes the handlers at the end of the test.
        OpenedAddresses desktop;
        main.findChild<QAction*>(QStringLiteral("About1"))->trigger();
        QCOMPARE(run.find<QTabWidget>(main, "PageControl1")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetSetupPrincipal"));
        QCOMPARE(run.find<QTabWidget>(main, "PageControlHelp")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetSetupAbout"));

        // Two labels on the main window are clicked, then the one in the help window; the three
        // messages are recorded in that order, which the subjects list follows.
        for (const char* name : {"Label8", "Label15"})
            QTest::mouseClick(run.find<QLabel>(main, name), Qt::LeftButton);
        QTest::mouseClick(helpWindow()->findChild<QLabel*>(QStringLiteral("LabelEmailDeveloper")),
                          Qt::LeftButton);
        QCOMPARE(desktop.opened.size(), 3);
        // The third subject differs from the first two because the third message comes from the
        // help window's label.
        const QStringList subjects{"About Veltrano Contact Manager", "About Veltrano Contact Manager",
                                   "About Veltrano Photo Manager"};
        for (int i = 0; i < 3; ++i) {
            const QUrl& message = desktop.opened[i];
            QCOMPARE(message.scheme(), QStringLiteral("mailto"));
            // Only the address between the angle brackets at the end of the path is checked, so
            // any text before it is left free.
            QVERIFY(message.path().endsWith(QLatin1Char('<') + ProgramAddresses::DeveloperAddress +
                                            QLatin1Char('>')));
            // FullyDecoded turns the percent-encoded spaces back into plain text, so the value
            // compares equal to the subject as written.
            QCOMPARE(QUrlQuery(message).queryItemValue(QStringLiteral("subject"),
                                                       QUrl::FullyDecoded),
                     subjects[i]);
        }
        // The captions name the address the messages go to.
        QVERIFY(run.find<QLabel>(main, "Label8")->text().contains(ProgramAddresses::DeveloperAddress));
        QVERIFY(helpWindow()
                    ->findChild<QLabel*>(QStringLiteral("LabelEmailDeveloper"))
                    ->text()
                    .contains(ProgramAddresses::DeveloperAddress));

        // The clubs page is the fourth address opened, so it is taken with last().
        QTest::mouseClick(run.find<QPushButton>(main, "Button4"), Qt::LeftButton);
        QCOMPARE(desktop.opened.last(), QUrl(QStringLiteral("http://") +
                                             ProgramAddresses::ServiceWebHost() +
                                             QStringLiteral("/clubs.html")));
    }

    // The e-mail page's instructions name the user in the address, as one encoded value, and
    // come in the interface's language; its text about the web interface opens the site.
    void serviceInstructionsAndWebInterface()
    {
        ProgramHome home;
        ProgramRun run;
        run.startAndShow();
        TFormContactManager& main = run.program->mainWindow();
        OpenedAddresses desktop;
        auto* mainPages = run.find<QTabWidget>(main, "PageControl1");
        mainPages->setCurrentWidget(run.find<QWidget>(main, "TabSheetVeltrano"));
        // The name mixes capitals, a space, '&' and '='. The expected h5 value "ze_lee&h2=x" shows
        // the name lowercased, the space made '_', and '&' and '=' kept inside the one value, so
        // no extra "h2" field appears.
        QTest::keyClicks(run.find<QLineEdit>(main, "EditUserVeltrano"),
                         QStringLiteral("Ze Lee&h2=x"));
        // The service's pages, as a logged-in user sees them, on "E-mail".
        auto* serviceTabs = run.find<QTabWidget>(main, "PageControlLoggedIn");
        serviceTabs->show();
        serviceTabs->setCurrentIndex(1);
        auto* instructions = run.find<QPushButton>(main, "BitBtnInstrucoesOutlook");
        // The first click happens in the default interface language and opens the English page.
        QTest::mouseClick(instructions, Qt::LeftButton);
        // A switch to Portuguese and an emptied user name: the second click opens the Portuguese
        // page, whose query still carries h5, with an empty value.
        run.find<QRadioButton>(main, "RadioButtonPortuguese")->click();
        run.find<QLineEdit>(main, "EditUserVeltrano")->clear();
        QTest::mouseClick(instructions, Qt::LeftButton);
        QCOMPARE(desktop.opened.size(), 2);
        const QUrl english = desktop.opened[0];
        QCOMPARE(english.host(), ProgramAddresses::ServiceWebHost());
        QCOMPARE(english.path(), QStringLiteral("/outlookinstructions.html"));
        const QUrlQuery fields(english);
        // Exactly one query item, which is what proves the '&' in the name did not split it into
        // two fields.
        QCOMPARE(fields.queryItems().size(), 1);
        QCOMPARE(fields.queryItemValue(QStringLiteral("h5"), QUrl::FullyDecoded),
                 QStringLiteral("ze_lee&h2=x"));
        QCOMPARE(desktop.opened[1].path(), QStringLiteral("/instrucoesoutlook.html"));
        QCOMPARE(desktop.opened[1].query(), QStringLiteral("h5="));

        auto* webText = run.find<QTextEdit>(main, "RichEdit4");
        QVERIFY(webText->toPlainText().contains(ProgramAddresses::ServiceWebHost()));
        // A press alone, without a release, is enough to open the site's root page.
        QTest::mousePress(webText->viewport(), Qt::LeftButton);
        QCOMPARE(desktop.opened.size(), 3);
        QCOMPARE(desktop.opened[2].host(), ProgramAddresses::ServiceWebHost());
        QCOMPARE(desktop.opened[2].path(), QStringLiteral("/"));
    }
};

// QTEST_MAIN builds the QApplication that the widgets need and runs each private slot as a test
// case.
QTEST_MAIN(TestHelp)
#include "tst_Help.moc"
