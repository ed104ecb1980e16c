// Help as the user reaches it: F1, the Help menu and the help button show the help window; the
// "About" page and the e-mail labels open a message to the developers in the mail program, the
// clubs button the service's page in the browser.
#include "FormContactManager.h"
#include "ProgramAddresses.h"
#include "ProgramHome.h"
#include "StartupFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QPushButton>
#include <QTabWidget>
#include <QUrlQuery>

namespace {

// Stands in for the desktop's mail program and browser: it records what it is asked to open.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    OpenedAddresses()
    {
        for (const char* scheme : {"mailto", "http"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedAddresses() override
    {
        for (const char* scheme : {"mailto", "http"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& address) { opened << address; }
};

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
        QVERIFY(help && !help->isVisible());
        auto* pages = help->findChild<QTabWidget*>(QStringLiteral("PageControlHelpAndWizards"));

        QTest::keyClick(run.find<QWidget>(main, "PageControl1"), Qt::Key_F1);
        QVERIFY(help->isVisible());
        help->hide();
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
        OpenedAddresses desktop;
        main.findChild<QAction*>(QStringLiteral("About1"))->trigger();
        QCOMPARE(run.find<QTabWidget>(main, "PageControl1")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetSetupPrincipal"));
        QCOMPARE(run.find<QTabWidget>(main, "PageControlHelp")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetSetupAbout"));

        for (const char* name : {"Label8", "Label15"})
            QTest::mouseClick(run.find<QLabel>(main, name), Qt::LeftButton);
        QTest::mouseClick(helpWindow()->findChild<QLabel*>(QStringLiteral("LabelEmailDeveloper")),
                          Qt::LeftButton);
        QCOMPARE(desktop.opened.size(), 3);
        const QStringList subjects{"About Veltrano Contact Manager", "About Veltrano Contact Manager",
                                   "About Veltrano Photo Manager"};
        for (int i = 0; i < 3; ++i) {
            const QUrl& message = desktop.opened[i];
            QCOMPARE(message.scheme(), QStringLiteral("mailto"));
            QVERIFY(message.path().endsWith(QLatin1Char('<') + ProgramAddresses::DeveloperAddress +
                                            QLatin1Char('>')));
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

        QTest::mouseClick(run.find<QPushButton>(main, "Button4"), Qt::LeftButton);
        QCOMPARE(desktop.opened.last(), QUrl(QStringLiteral("http://") +
                                             ProgramAddresses::ServiceWebHost() +
                                             QStringLiteral("/clubs.html")));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_Help.moc"
