/*
 * Tests the main window's frame: the tabs of its four page controls, the View menu's choice of
 * pages, the menu bar and Help menu, mnemonic letters in both languages, that every enabled button
 * and menu item is connected, and the designed window colour. Each test builds its own Window,
 * whose ContactHome base supplies the tables and whose members supply the snapshots, a fixed clock
 * and the form. Only the mnemonic test loads the shipped translation table, and a scope guard puts
 * the global language state back to English when it ends.
 */
#include "ContactHome.h"
#include "ContactSnapshot.h"
#include "FixedClock.h"
#include "FormContactManager.h"
#include "LanguageChoice.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace {

// Whether anything listens to a signal of an object; QObject keeps the question to itself.
struct SignalListeners : QObject {
    // isSignalConnected is protected in QObject. A class derived from QObject may take a pointer
    // to it through its own name and call it on any QObject, which is what the next two lines do.
    static bool any(const QObject* sender, const QMetaMethod& signal)
    {
        const auto isConnected = &SignalListeners::isSignalConnected;
        return (sender->*isConnected)(signal);
    }
};

// The menu's items and, after each submenu's own item, the submenu's, as "menu > item".
void collectItems(const QString& path, const QList<QAction*>& actions,
                  QList<std::pair<QString, QAction*>>& items)
{
    // Walks depth-first, skipping separators, so each submenu's items follow right after the item
    // that opens it.
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QString itemPath = path + QStringLiteral(" > ") + action->text();
        items.append({itemPath, action});
        if (action->menu())
            collectItems(itemPath, action->menu()->actions(), items);
    }
}

// The letter a caption marks with "&", or a null character when it marks none.
QChar mnemonic(const QString& caption)
{
    // Only the first "&" is read. "Sai&r" gives 'r', "&File" gives 'f', and a caption ending in
    // "&" or having none gives a null QChar.
    const qsizetype at = caption.indexOf(u'&');
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toLower() : QChar();
}

} // namespace

// The frame of the main window: page controls, their tabs and the menu.
class TestMainWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void tabs_data();
    void tabs();
    void viewMenuSelectsPagesByPosition_data();
    void viewMenuSelectsPagesByPosition();
    void menus();
    void everyMenuHasDistinctMnemonics_data();
    void everyMenuHasDistinctMnemonics();
    void everyEnabledControlDoesSomething();
    void designedColourIsMoneyGreen();

private:
    // Members are built in declaration order, so snapshots and clock exist before the form takes
    // them. The tables come from the ContactHome base, which is built first.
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
    // Each row lists a page control's pages by object name, in tab order, with the caption each
    // tab shows.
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
    // An item selects the page at its own position in the menu, not the page named like it.
    // "&Rename", the second item, selects the second page "List", and "&List", the sixth, selects
    // "Thumbnail".
    QTest::newRow("Complete") << "&Complete"
                              << "Complete";
    QTest::newRow("Rename") << "&Rename"
                            << "List";
    QTest::newRow("Small") << "&Small"
                           << "Emails";
    QTest::newRow("Thumbnail") << "&Thumbnail"
                               << "Large";
    QTest::newRow("Micro !") << "&Micro !"
                             << "Small";
    QTest::newRow("List") << "&List"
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
    // The views start on the last page.
    views->setCurrentIndex(views->count() - 1);
    // Every action whose text, ampersand included, equals the row's item is triggered.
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
    QCOMPARE(titles, (QStringList{"&File", "&Search", "&View", "&Maximize", "&Preferences", "&Help"}));
    auto* help = window.main.findChild<QMenu*>(QStringLiteral("Help1"));
    QStringList items;
    for (QAction* action : help->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList{"&Main", "&Wizards", "-", "&About"}));

    // Preferences > Colors opens the Setup page on its "Setup" tab, from any layout.
    window.main.toggleViewsMaximized();
    window.main.findChild<QAction*>(QStringLiteral("Colors1"))->trigger();
    QVERIFY(!window.main.viewsMaximized());
    auto* left = window.main.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QCOMPARE(left->currentWidget()->objectName(), QStringLiteral("TabSheetSetupPrincipal"));
    QCOMPARE(window.main.findChild<QAction*>(QStringLiteral("Maximize1"))->text(),
             QStringLiteral("&Maximize"));
}

void TestMainWindowFrame::everyMenuHasDistinctMnemonics_data()
{
    QTest::addColumn<bool>("portuguese");
    QTest::newRow("English") << false;
    QTest::newRow("Portuguese") << true;
}

// The bar, the views' menu and each menu reached from them: every title and item marks a
// letter of its own.
void TestMainWindowFrame::everyMenuHasDistinctMnemonics()
{
    QFETCH(bool, portuguese);
    // The table is the program-wide Translations() object, loaded here directly rather than
    // through a program home.
    Translations().load(QStringLiteral(SHIPPED_TRANSLATION_TABLE));
    // A failed QCOMPARE or QVERIFY returns from the test early, and the guard still restores
    // English and empties the table.
    const auto backToEnglish = qScopeGuard([] {
        SetInterfaceIsEnglish(true);
        SetCurrentLanguageName(QStringLiteral("English"));
        Translations().clear();
    });
    Window window;
    if (portuguese) {
        // The language is switched through the form's language object instead of by clicking a
        // control.
        window.main.language().choosePortuguese();
        QCOMPARE(window.main.findChild<QAction*>(QStringLiteral("File1"))->text(),
                 QStringLiteral("&Ficheiro"));
    }
    // The bar's titles, then each menu's items, each list under the path that reaches it.
    QList<std::pair<QString, QList<QAction*>>> menus{
        {QStringLiteral("menu bar"), window.main.menuBar()->actions()},
        {QStringLiteral("views' menu"),
         window.main.findChild<QMenu*>(QStringLiteral("PopupMenuPhoto"))->actions()}};
    // An index loop is used because submenus are appended while the list is being walked. Each
    // appended menu is then visited in turn, so nested menus are reached too.
    for (qsizetype i = 0; i < menus.size(); ++i) {
        const auto [path, actions] = menus[i]; // a copy: the list grows meanwhile
        for (QAction* action : actions)
            if (action->menu())
                menus.append({path + QStringLiteral(" > ") + action->text(),
                              action->menu()->actions()});
    }
    // The bar, five menus, Import, Export and Language; the views' menu, its E-mail and Backup.
    QCOMPARE(menus.size(), 12);
    for (const auto& [path, actions] : std::as_const(menus)) {
        // A fresh set for each list, since letters need to differ only within one menu.
        QHash<QChar, QString> taken;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            const QChar letter = mnemonic(action->text());
            // A caption with no marked letter gives a null QChar, which is not a letter and fails
            // here.
            QVERIFY2(letter.isLetter(), qPrintable(path + QStringLiteral(": ") + action->text()));
            QVERIFY2(!taken.contains(letter),
                     qPrintable(path + QStringLiteral(": ") + taken.value(letter) +
                                QStringLiteral(" and ") + action->text()));
            taken.insert(letter, action->text());
        }
    }
}

// A control the user can press either acts or is disabled until its feature arrives.
void TestMainWindowFrame::everyEnabledControlDoesSomething()
{
    Window window;
    // Used to ask whether anything is connected to an item's triggered signal.
    const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
    QList<std::pair<QString, QAction*>> items;
    collectItems(QStringLiteral("menu bar"), window.main.menuBar()->actions(), items);
    QStringList dead, disabled;
    for (const auto& [path, action] : std::as_const(items)) {
        // An item that opens a submenu needs no listener of its own, because showing the submenu
        // is its action.
        if (!action->isEnabled())
            disabled << action->objectName();
        else if (!action->menu() && !SignalListeners::any(action, triggered))
            dead << path;
    }
    const QMetaMethod clicked = QMetaMethod::fromSignal(&QPushButton::clicked);
    const QList<QPushButton*> buttons = window.main.findChildren<QPushButton*>();
    // Guards the check below: with no buttons found, the dead list would stay empty.
    QVERIFY(buttons.size() > 10);
    for (QPushButton* button : buttons)
        if (button->isEnabled() && !SignalListeners::any(button, clicked))
            dead << button->objectName() + QStringLiteral(" \"") + button->text() + u'"';
    QVERIFY2(dead.isEmpty(), qPrintable(dead.join(u'\n')));
    // Only "Sizes, Types", which has nothing to do, waits disabled.
    QCOMPARE(disabled, QStringList{"SizesTypes1"});
}

void TestMainWindowFrame::designedColourIsMoneyGreen()
{
    Window window;
    QCOMPARE(window.main.palette().color(QPalette::Window), QColor(192, 220, 192));
    // The setting stores the same colour as one integer, with red in the lowest byte: 192 +
    // 220×256 + 192×65536 = 12639424.
    QCOMPARE(window.main.currentSettings().windowColor, 12639424);
}

QTEST_MAIN(TestMainWindowFrame)
#include "tst_MainWindowFrame.moc"
