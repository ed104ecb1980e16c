#include "ContactStore.h"
#include "ContactTables.h"
#include "FormContactManager.h"
#include "ImportPanel.h"
#include "ProgramDirectory.h"
#include "SettingsFile.h"
#include "TestFiles.h"
#include "TranslateText.h"
#include "TranslationTable.h"
#include "UserSession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// The main window driven from the keyboard: its menus, its keys, and what the export says.
namespace {

// Writes contacts, each with its plain membership row, straight into the table files, behind
// the running program's back.
void writeContactsElsewhere(const QStringList& names)
{
    ContactTables tables(ProgramDirectory::dataDirectory());
    tables.openContactTables();
    for (const QString& name : names)
        saveMembership(tables.ClientDataSetNamesGroups,
                       saveContact(tables.ClientDataSetPhotos, NewContact(name)), QString());
    tables.closeAll();
}

void usePortuguese(UserSession& user)
{
    Translations().load(QStringLiteral(SHIPPED_TRANSLATION_TABLE));
    user.showPage(QStringLiteral("TabSheetSetupPrincipal"));
    user.click(QStringLiteral("RadioButtonPortuguese"));
    QVERIFY(!InterfaceIsEnglish());
}

// Back to English, with the table of the next test's own program directory.
void backToEnglish()
{
    SetInterfaceIsEnglish(true);
    SetCurrentLanguageName(QStringLiteral("English"));
    Translations().clear();
}

QString currentPage(UserSession& user)
{
    return user.control<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget()->objectName();
}

} // namespace

class TestKeyboardAndMenus : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_user = std::make_unique<UserSession>();
        m_user->start();
    }
    void cleanup()
    {
        m_user.reset();
        backToEnglish();
    }

    void f10OpensTheMenusForTheArrowKeys();
    void mnemonicsReachMenuItems_data();
    void mnemonicsReachMenuItems();
    void newContactAndFindKeys();
    void refreshKeyRunsTheSearchAgain();
    void quitKeyClosesAndSaves();
    void csvExportSaysWhereAndHowMany_data();
    void csvExportSaysWhereAndHowMany();
    void keysWaitWhileTheImportPanelCoversTheWindow();
    void listViewScrollsByTheWindowScrollBarOnly();

private:
    void pressOnWindow(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&m_user->window(), Qt::Key(key), modifiers);
    }
    // The key goes to the open menu.
    void pressInMenu(int key)
    {
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key(key));
    }
    std::unique_ptr<UserSession> m_user;
};

void TestKeyboardAndMenus::f10OpensTheMenusForTheArrowKeys()
{
    QMenuBar* bar = m_user->window().menuBar();
    pressOnWindow(Qt::Key_F10);
    QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("File1"));
    QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("File1"));
    pressInMenu(Qt::Key_Right);
    QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("Search1"));
    QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("Search1"));
    pressInMenu(Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestKeyboardAndMenus::mnemonicsReachMenuItems_data()
{
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("dialogTitle");
    // Alt+F, C: File > Export to CSV, whose file dialog the user then cancels.
    QTest::newRow("English") << false << int(Qt::Key_F) << int(Qt::Key_C) << "Export to CSV";
    QTest::newRow("Portuguese") << true << int(Qt::Key_F) << int(Qt::Key_C) << "Exportar para CSV";
}

void TestKeyboardAndMenus::mnemonicsReachMenuItems()
{
    QFETCH(bool, portuguese);
    QFETCH(int, menuKey);
    QFETCH(int, itemKey);
    QFETCH(QString, dialogTitle);
    if (portuguese)
        usePortuguese(*m_user);
    pressOnWindow(menuKey, Qt::AltModifier);
    QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("File1"));
    pressInMenu(itemKey);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_user->prompter.fileRequests.size(), 1);
    QCOMPARE(m_user->prompter.fileRequests.last().title, dialogTitle);
}

void TestKeyboardAndMenus::newContactAndFindKeys()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Otto Other"));
    user.showPage(QStringLiteral("TabSheetImport"));

    // Ctrl+N starts a contact as "Add contact" does: the Contact page, ready for its name.
    pressOnWindow(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(currentPage(user), QStringLiteral("TabSheetContactData"));
    user.typeInto(QStringLiteral("DBEditName"), QStringLiteral("Nina Keys"));
    user.validate();
    QCOMPARE(user.stored().names(), (QStringList{"Nina Keys", "Otto Other"}));

    // Ctrl+F: the Search page, the keys going to the contact name.
    pressOnWindow(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(currentPage(user), QStringLiteral("TabSheetSearch"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditSearchName"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nina"));
    QCOMPARE(user.shownNames(), QStringList{"Nina Keys"});
}

// F5 does what the Search page's "Refresh" does: the search runs again over the files, rows
// that reached them since included.
void TestKeyboardAndMenus::refreshKeyRunsTheSearchAgain()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Otto Other"));
    writeContactsElsewhere({QStringLiteral("Paula Pasted")});
    user.showView(QStringLiteral("TabSheetListPhotos"));
    QCOMPARE(user.shownNames(), QStringList{"Otto Other"});
    pressOnWindow(Qt::Key_F5);
    QCOMPARE(user.shownNames().size(), 2);
    QCOMPARE(user.shownNames().first(), QStringLiteral("Otto Other"));
}

void TestKeyboardAndMenus::quitKeyClosesAndSaves()
{
    UserSession& user = *m_user;
    user.showView(QStringLiteral("TabSheetListPhotos"));
    pressOnWindow(Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!user.window().isVisible());
    const auto saved = readSettingsFile(
        ProgramDirectory::filePath(ProgramDirectory::SettingsFileName), VeltranoSettings());
    QVERIFY(saved);
    QCOMPARE(saved->browsingPage, 1);
}

void TestKeyboardAndMenus::csvExportSaysWhereAndHowMany_data()
{
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<QString>("button"); // empty: through the File menu
    QTest::addColumn<QString>("message");
    QTest::newRow("File menu") << false << QString()
                               << "Number of rows exported: 2\nWritten to file:\n";
    QTest::newRow("All page, in Portuguese")
        << true << "BitBtnExportCSV" << "Número de linhas exportadas: 2\nGravadas no ficheiro:\n";
}

void TestKeyboardAndMenus::csvExportSaysWhereAndHowMany()
{
    QFETCH(bool, portuguese);
    QFETCH(QString, button);
    QFETCH(QString, message);
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Ana Lee"));
    user.addContact(QStringLiteral("Bruno Dias"));
    if (portuguese)
        usePortuguese(user);
    const QString path = user.home.filePath(QStringLiteral("contacts.csv"));
    user.prompter.fileAnswers = {path};
    if (button.isEmpty()) {
        pressOnWindow(Qt::Key_F, Qt::AltModifier);
        pressInMenu(Qt::Key_C);
    } else {
        user.showPage(QStringLiteral("TabSheetAll"));
        user.click(button);
    }
    QCOMPARE(readFile(path).count('\n'), 3); // the titles and the two contacts
    QVERIFY(readFile(path).contains("Bruno Dias"));
    QCOMPARE(user.prompter.shown.last(), message + path);
}

// A bulk import lets events through while its panel covers the pages and the menu: the
// window's keys start nothing meanwhile.
void TestKeyboardAndMenus::keysWaitWhileTheImportPanelCoversTheWindow()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Otto Other"));
    user.showPage(QStringLiteral("TabSheetImport"));
    auto* panel = user.window().findChild<ImportPanel*>();
    panel->BeginImportPanel();
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_F,
                                      Qt::CTRL | Qt::Key_Q, QKeyCombination(Qt::Key_F10)})
        pressOnWindow(key.key(), key.keyboardModifiers());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(user.window().isVisible());
    QVERIFY(panel->isVisible());
    panel->EndImportPanel(false);
    QCOMPARE(currentPage(user), QStringLiteral("TabSheetImport"));
    QCOMPARE(user.stored().names(), QStringList{"Otto Other"});
}

// The List view follows ScrollBar1 beside the views and has no scroll bar of its own; its
// first row shows under the column titles.
void TestKeyboardAndMenus::listViewScrollsByTheWindowScrollBarOnly()
{
    UserSession& user = *m_user;
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QStringLiteral("Contact %1").arg(i, 2, 10, QLatin1Char('0'));
    writeContactsElsewhere(names);
    user.restart();
    user.showView(QStringLiteral("TabSheetListPhotos"));
    auto* list = user.control<QTableView>(QStringLiteral("DBGridListaFotos"));
    auto* scrollBar = user.control<QScrollBar>(QStringLiteral("ScrollBar1"));
    QVERIFY(!list->verticalScrollBar()->isVisible());
    QVERIFY(scrollBar->isVisible());
    const QRect firstRow = list->visualRect(list->model()->index(0, 0));
    QVERIFY(list->viewport()->rect().contains(firstRow));

    // The page of the window's scroll bar is the rows in sight, the last one whole.
    const int rowsInSight = list->viewport()->height() / list->rowHeight(0);
    QCOMPARE(scrollBar->pageStep(), rowsInSight);
    scrollBar->setValue(scrollBar->maximum());
    const QRect lastRow = list->visualRect(list->model()->index(59, 0));
    QVERIFY(list->viewport()->rect().contains(lastRow));
    scrollBar->setValue(0);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(0, 0))));
}

QTEST_MAIN(TestKeyboardAndMenus)
#include "tst_KeyboardAndMenus.moc"
