#include "ContactHome.h"
#include "ContactSnapshot.h"
#include "FixedClock.h"
#include "FormContactManager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

// The frame of the main window: page controls, their tabs and the menu.
class TestMainWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void tabs_data();
    void tabs();
    void viewMenuSelectsPagesByPosition_data();
    void viewMenuSelectsPagesByPosition();
    void menus();
    void designedColourIsMoneyGreen();

private:
    struct Window : ContactHome {
        ContactSnapshots snapshots;
        FixedClock clock;
        TFormContactManager main{tables, snapshots, clock};
    };
};

void TestMainWindowFrame::tabs_data()
{
    QTest::addColumn<QString>("pageControl");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("left") << "PageControl1"
                          << QStringList{"TabSheetImport",      "TabSheetSearch",
                                         "TabSheetContactData", "TabSheetLinks",
                                         "TabSheetVeltrano",    "TabSheetSetupPrincipal"}
                          << QStringList{"Import", "Search",   "Contact",
                                         "Links",  "Internet", "Setup"};
    QTest::newRow("top right") << "PageControlTopLeft"
                               << QStringList{"TabSheetViRiDaDe", "TabSheetAll",
                                              "TabSheetOne",      "TabSheetPrint",
                                              "TabSheetAlbums",   "TabSheetSlideShow",
                                              "TabSheetBrowse"}
                               << QStringList{"Help",   "All",        "One",   "Print",
                                              "Groups", "Slide show", "Browse"};
    QTest::newRow("views") << "PageControlGridsPhotos"
                           << QStringList{"TabSheetView1",      "TabSheetListPhotos",
                                          "TabSheetEmailsList", "TabSheetViewRename",
                                          "TabSheetView2",      "TabSheetView3"}
                           << QStringList{"Complete", "List",  "Emails",
                                          "Large",    "Small", "Thumbnail"};
    QTest::newRow("setup") << "PageControlHelp"
                           << QStringList{"TabSheetSubSetup", "TabSheet31", "TabSheet26",
                                          "TabSheetSetupAbout"}
                           << QStringList{"Setup", "Database backup", "Help", "About"};
}

void TestMainWindowFrame::tabs()
{
    QFETCH(QString, pageControl);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    Window window;
    auto* pages = window.main.findChild<QTabWidget*>(pageControl);
    QVERIFY(pages);
    QCOMPARE(pages->count(), names.size());
    for (int i = 0; i < pages->count(); ++i) {
        QCOMPARE(pages->widget(i)->objectName(), names[i]);
        QCOMPARE(pages->tabText(i), captions[i]);
    }
}

void TestMainWindowFrame::viewMenuSelectsPagesByPosition_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("page");
    QTest::newRow("Complete") << "Complete"
                              << "Complete";
    QTest::newRow("Rename") << "Rename"
                            << "List";
    QTest::newRow("Small") << "Small"
                           << "Emails";
    QTest::newRow("Thumbnail") << "Thumbnail"
                               << "Large";
    QTest::newRow("Micro !") << "Micro !"
                             << "Small";
    QTest::newRow("List") << "List"
                          << "Thumbnail";
}

void TestMainWindowFrame::viewMenuSelectsPagesByPosition()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    Window window;
    auto* view = window.main.findChild<QMenu*>(QStringLiteral("View1"));
    QVERIFY(view);
    auto* views = window.main.findChild<QTabWidget*>(QStringLiteral("PageControlGridsPhotos"));
    views->setCurrentIndex(views->count() - 1);
    for (QAction* action : view->actions()) {
        if (action->text() == item)
            action->trigger();
    }
    QCOMPARE(views->tabText(views->currentIndex()), page);
}

void TestMainWindowFrame::menus()
{
    Window window;
    QStringList titles;
    for (QAction* action : window.main.menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"File", "Search", "View", "Maximize", "Preferences", "Help"}));
    auto* help = window.main.findChild<QMenu*>(QStringLiteral("Help1"));
    QStringList items;
    for (QAction* action : help->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList{"Main", "Wizards", "-", "About"}));

    // Preferences > Colors opens the Setup page on its "Setup" tab, from any layout.
    window.main.toggleViewsMaximized();
    window.main.findChild<QAction*>(QStringLiteral("Colors1"))->trigger();
    QVERIFY(!window.main.viewsMaximized());
    auto* left = window.main.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QCOMPARE(left->currentWidget()->objectName(), QStringLiteral("TabSheetSetupPrincipal"));
    QCOMPARE(window.main.findChild<QAction*>(QStringLiteral("Maximize1"))->text(),
             QStringLiteral("Maximize"));
}

void TestMainWindowFrame::designedColourIsMoneyGreen()
{
    Window window;
    QCOMPARE(window.main.palette().color(QPalette::Window), QColor(192, 220, 192));
    QCOMPARE(window.main.currentSettings().windowColor, 12639424);
}

QTEST_MAIN(TestMainWindowFrame)
#include "tst_MainWindowFrame.moc"
