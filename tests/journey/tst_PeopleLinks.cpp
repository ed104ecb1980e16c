/*
 * Drives the main window through UserSession as a user would, then reads the stored tables back
 * from the data directory with SQL queries through queryTableFile, and checks them against what
 * the clicks should have made. The helpers in the anonymous namespace read the items table
 * (people.txt) and the links table (photosPeople.txt). Other helpers collect the texts a view or
 * list shows, and click controls or table cells at their centres. Each test slot gets a fresh
 * session from init, with three contacts and the photo list view shown, and cleanup destroys that
 * session, so nothing carries from one slot to the next.
 */
#include "DayNumber.h"
#include "FormContactManager.h"
#include "ProgramDirectory.h"
#include "TableFileQuery.h"
#include "TestFiles.h"
#include "UserSession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCameraDevice>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaDevices>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// People, places and events: tagging contacts on the Links page, the people window, and
// finding contacts again through their links on the Search page.
namespace {

// One row of the items table as storedItems reads it: the Order key, the Name, the column called
// Tipo as type, and Email. The defaulted == lets whole lists be compared in one QCOMPARE.
struct StoredItem {
    qint64 order;
    QString name;
    QString type;
    QString email;
    bool operator==(const StoredItem&) const = default;
};

// One row of the links table: the contact's key from OrderPhotos, the item's Order from
// OrderPeople, and the comment. It is compared field by field, so expected lists must match in all
// three fields.
struct StoredLink {
    qint64 contact;
    qint64 item;
    QString comments;
    bool operator==(const StoredLink&) const = default;
};

// Resolves a table file's name against the program's data directory, so the helpers read the same
// files the running session writes.
QString dataFile(const char* name)
{
    return QDir(ProgramDirectory::dataDirectory()).filePath(QString::fromLatin1(name));
}

// Reads every item sorted by its first selected column, Order, so items[0] is the one with the
// lowest Order. An empty table gives an empty list.
QList<StoredItem> storedItems()
{
    QList<StoredItem> items;
    queryTableFile(dataFile("people.txt"),
                   R"(SELECT "Order", "Name", "Tipo", "Email" FROM data ORDER BY 1)",
                   [&](const TableFileRow& row) {
                       items.append({row.integer(0), row.text(1), row.text(2), row.text(3)});
                   });
    return items;
}

// Reads every link sorted by the table's own Order column rather than by either selected key. This
// is why at(2) in linkGridFollowsTheCurrentContact is Bo Chen's Birthday link, the third one
// tagged.
QList<StoredLink> storedLinks()
{
    QList<StoredLink> links;
    queryTableFile(dataFile("photosPeople.txt"),
                   R"(SELECT "OrderPhotos", "OrderPeople", "Comments" FROM data ORDER BY "Order")",
                   [&](const TableFileRow& row) {
                       links.append({row.integer(0), row.integer(1), row.text(2)});
                   });
    return links;
}

// Answers the stored key of a contact by its name, the value the links table holds in its contact
// column.
qint64 contactKey(UserSession& user, const QString& name)
{
    return user.stored().keyOf(name);
}

// Reads the Birthday column of every item in Order and converts each value to qint64, so the
// values compare with DayNumber::fromDate's result.
QList<qint64> storedBirthdays()
{
    QList<qint64> days;
    queryTableFile(dataFile("people.txt"), R"(SELECT "Birthday" FROM data ORDER BY "Order")",
                   [&](const TableFileRow& row) { days << qint64(row.number(0)); });
    return days;
}

// Collects the display text of one column for every row of the view's model, from top to bottom.
// Rows scrolled out of sight are included too, because the model is read and not the viewport.
QStringList columnTexts(const QAbstractItemView* view, int column = 0)
{
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Collects every entry's text in list order, the way the search list shows its entries.
QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Fails with the control's object name as the message if the control is hidden or disabled, since
// a click on it would do nothing. Otherwise it left-clicks the control's centre.
void clickOn(QWidget* control)
{
    QVERIFY2(control->isVisible() && control->isEnabled(), qPrintable(control->objectName()));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Clicks the centre of a cell, in viewport coordinates. With twice set, a double click follows the
// single click, which opens an inline editor or triggers the view's double-click action.
void clickCell(QTableView* view, int row, int column, bool twice = false)
{
    const QPoint point = view->visualRect(view->model()->index(row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
}

// The same address book as three mail programs write it, and a card cut short.
const QByteArray AddressBook =
    "BEGIN:VCARD\r\nVERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1:Gon\xe7\x61lves;Ana;;;\r\n"
    "EMAIL;INTERNET;PREF:ana@example.org\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\nVERSION:3.0\nFN:Bo Chen\nEMAIL;TYPE=INTERNET,HOME:bo@example.org\nEND:VCARD\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jos\xc3\xa9\r\n  Silva\r\n"
    "EMAIL;PREF=1:jose@example.org\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut Short\r\n";

// Chooses the address book on the Setup page as the user does.
void chooseAddressBook(UserSession& user, const QString& path)
{
    // The path is queued before the click, so the file dialog that ButtonAddressBook opens is
    // answered with it. The Setup page and its sub page are shown first, which is how a user
    // reaches the button.
    user.prompter.fileAnswers << path;
    user.showPage(QStringLiteral("TabSheetSetupPrincipal"));
    user.showPage(QStringLiteral("TabSheetSubSetup"));
    user.click(QStringLiteral("ButtonAddressBook"));
}

// Opens the people window from the Links page and waits until it is exposed. qFatal ends the whole
// run rather than one test, because every later step would act on a window that is not on screen.
QWidget* showPeopleWindow(UserSession& user)
{
    user.showPage(QStringLiteral("TabSheetLinks"));
    user.click(QStringLiteral("ButtonManagePeople"));
    QWidget* people = user.secondaryWindow(QStringLiteral("FormPeople"));
    if (!QTest::qWaitForWindowExposed(people))
        qFatal("the people window was not shown");
    return people;
}

// Tags the contact shown with one of the Links page's buttons.
void tag(UserSession& user, const QString& contact, const char* tabPage, const char* button)
{
    // Selects the contact first, because the tagging buttons link whichever contact is current. It
    // then shows the Links page and the named sub page before the click, so that the button is
    // visible.
    user.selectContact(contact);
    user.showPage(QStringLiteral("TabSheetLinks"));
    user.showPage(QString::fromLatin1(tabPage));
    user.click(QString::fromLatin1(button));
}

} // namespace

// QTest runs each private slot as a test, with init called before it and cleanup after it.
class TestPeopleLinks : public QObject {
    Q_OBJECT

private slots:
    // Builds a fresh session with Ann Lee, Bo Chen and Cy Diaz. The tests rely on these names and
    // on the first item created getting Order 1.
    void init()
    {
        m_user = std::make_unique<UserSession>();
        m_user->start();
        for (const char* name : {"Ann Lee", "Bo Chen", "Cy Diaz"})
            m_user->addContact(QString::fromLatin1(name));
        m_user->showView(QStringLiteral("TabSheetListPhotos"));
    }
    // Destroys the session after each test, so the next init starts from nothing.
    void cleanup() { m_user.reset(); }

    void tagButtonTwiceMakesOneItemAndOneLink();
    void taggedContactsAreFoundThroughTheSearchLinks();
    void linkGridFollowsTheCurrentContact();
    void itemsTypedInThePeopleWindowTakeTheTypeForNewRecords();
    void listTabLinksTheChosenItem();
    void addressBookCardsBecomeItems();
    void damagedAddressBooksSayWhyAndChangeNothing_data();
    void damagedAddressBooksSayWhyAndChangeNothing();
    void itemPictureFromFileShowsOnTheLinksPage();
    void takingAPictureWithoutACameraChangesNothing();

private:
    // Owned here so that cleanup can destroy it and init can replace it for each test.
    std::unique_ptr<UserSession> m_user;
};

// Tagging Bo Chen as a friend twice must give one Friend item of type People and one link. Tagging
// him as reliable adds a second item, of type Source, and a second link.
void TestPeopleLinks::tagButtonTwiceMakesOneItemAndOneLink()
{
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Bo Chen"), "TabSheetLinksPeople", "ButtonLinkFriend");
    // A second click while Bo Chen is still current. This must make neither a second Friend item
    // nor a second link.
    user.click(QStringLiteral("ButtonLinkFriend"));
    tag(user, QStringLiteral("Bo Chen"), "TabSheetSourceReliability", "ButtonLinkReliable");

    const QList<StoredItem> items = storedItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].name, QStringLiteral("Friend"));
    QCOMPARE(items[0].type, QStringLiteral("People"));
    QCOMPARE(items[1].name, QStringLiteral("Reliable"));
    QCOMPARE(items[1].type, QStringLiteral("Source"));
    const qint64 bo = contactKey(user, QStringLiteral("Bo Chen"));
    // Each expected link pairs Bo's key with an Order read back from the items, so the check does
    // not depend on which Order values were given.
    QCOMPARE(storedLinks(),
             QList<StoredLink>({{bo, items[0].order, {}}, {bo, items[1].order, {}}}));
    QCOMPARE(columnTexts(user.control<QTableView>(QStringLiteral("DBGrid3"))),
             QStringList({"Friend", "Reliable"}));
    // The search list shows each item as its type in capitals, a dash, and its name.
    QCOMPARE(listTexts(user.control<QListWidget>(QStringLiteral("ListBoxSearchPeople"))),
             QStringList({"PEOPLE - Friend", "SOURCE - Reliable"}));
    // The keyboard goes back to the contacts.
    QVERIFY(user.shownView()->hasFocus());
}

// Friend is shared by two contacts and Wedding belongs to one, which gives two items and three
// links. Choosing entries in the search list then narrows the contacts shown.
void TestPeopleLinks::taggedContactsAreFoundThroughTheSearchLinks()
{
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkFriend");
    tag(user, QStringLiteral("Cy Diaz"), "TabSheetLinksPeople", "ButtonLinkFriend");
    tag(user, QStringLiteral("Cy Diaz"), "TabSheetOptionsEvent", "ButtonLinkWedding");
    QCOMPARE(storedItems().size(), 2);
    QCOMPARE(storedLinks().size(), 3);

    user.showPage(QStringLiteral("TabSheetSearch"));
    user.showPage(QStringLiteral("TabSheetSearchLinks"));
    auto* people = user.control<QListWidget>(QStringLiteral("ListBoxSearchPeople"));
    // Clicks the one entry whose text matches exactly, with the given modifiers. With Ctrl the
    // entry is added to the selection instead of replacing it.
    const auto clickEntry = [people](const QString& text, Qt::KeyboardModifiers modifiers) {
        const QList<QListWidgetItem*> found = people->findItems(text, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(people->viewport(), Qt::LeftButton, modifiers,
                          people->visualItemRect(found[0]).center());
    };
    clickEntry(QStringLiteral("PEOPLE - Friend"), {});
    QCOMPARE(user.shownNames(), QStringList({"Ann Lee", "Cy Diaz"}));
    // Both selected, all together: only the contact with both links.
    clickEntry(QStringLiteral("EVENT - Wedding"), Qt::ControlModifier);
    QCOMPARE(user.shownNames(), QStringList({"Cy Diaz"}));
    // After Button11 the test expects all three contacts back, so the chosen links no longer
    // filter the view.
    user.click(QStringLiteral("Button11"));
    QCOMPARE(user.shownNames(), QStringList({"Ann Lee", "Bo Chen", "Cy Diaz"}));
    user.checkConsistency();
}

// A contact's links grid must show only that contact's links, in the order they were made. It must
// refill when the current contact changes, including a change back to a contact seen before.
void TestPeopleLinks::linkGridFollowsTheCurrentContact()
{
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkFriend");
    tag(user, QStringLiteral("Bo Chen"), "TabSheetOptionsEvent", "ButtonLinkWedding");
    tag(user, QStringLiteral("Bo Chen"), "TabSheetOptionsEvent", "ButtonLinkBirthday");
    auto* grid = user.control<QTableView>(QStringLiteral("DBGrid3"));

    // Cy Diaz has no links, so an empty grid is expected. Coming back to Ann Lee checks that the
    // grid is refilled and does not keep Bo's rows.
    const struct {
        const char* contact;
        QStringList links;
    } expected[] = {{"Ann Lee", {"Friend"}},
                    {"Bo Chen", {"Wedding", "Birthday"}},
                    {"Cy Diaz", {}},
                    {"Ann Lee", {"Friend"}}};
    for (const auto& step : expected) {
        user.selectContact(QString::fromLatin1(step.contact));
        QCOMPARE(columnTexts(grid), step.links);
    }

    // A comment typed into the grid is saved with the link.
    user.selectContact(QStringLiteral("Bo Chen"));
    user.showPage(QStringLiteral("TabSheetLinks"));
    // Row 1 of Bo's grid is the Birthday link, and column 1 holds its comment. The double click
    // opens an inline line editor, which takes the focus.
    clickCell(grid, 1, 1, true);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, QStringLiteral("at the party"));
    QTest::keyClick(editor, Qt::Key_Return);
    const qint64 bo = contactKey(user, QStringLiteral("Bo Chen"));
    // The editor hands its text over once the events of the key press have gone round.
    QTRY_COMPARE(storedLinks().at(2).comments, QStringLiteral("at the party"));
    // The third link is Bo's Birthday link, the one whose comment was just typed.
    QCOMPARE(storedLinks().at(2).contact, bo);

    // The navigator deletes the current link without asking.
    clickCell(grid, 0, 0);
    // The number of prompts shown before the delete click. An unchanged count afterwards shows
    // that no confirmation was asked.
    const int shownBefore = int(user.prompter.shown.size());
    clickOn(user.control(QStringLiteral("DBNavigator3Delete")));
    QCOMPARE(user.prompter.shown.size(), shownBefore);
    // Row 0 held Wedding, so only Birthday is left, and the table goes from three links to two.
    QCOMPARE(columnTexts(grid), QStringList({"Birthday"}));
    QCOMPARE(storedLinks().size(), 2);
}

// The new-type field in the people window gives its type to each item inserted there. The field
// starts out holding People.
void TestPeopleLinks::itemsTypedInThePeopleWindowTakeTheTypeForNewRecords()
{
    UserSession& user = *m_user;
    QWidget* people = showPeopleWindow(user);
    auto* newType = people->findChild<QLineEdit*>(QStringLiteral("EditNewType"));
    QCOMPARE(newType->text(), QStringLiteral("People"));
    // Cleared first, because keyClicks adds to the text already in the field.
    newType->clear();
    QTest::keyClicks(newType, QStringLiteral("Places"));
    clickOn(people->findChild<QWidget*>(QStringLiteral("DBNavigatorPeopleInsert")));
    auto* name = people->findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
    clickOn(name);
    QTest::keyClicks(name, QStringLiteral("Lisbon"));
    clickOn(people->findChild<QWidget*>(QStringLiteral("DBNavigatorPeoplePost")));
    // Lisbon is the first item, so its Order is 1. Items typed in by hand have no email.
    QCOMPARE(storedItems(), QList<StoredItem>({{1, "Lisbon", "Places", {}}}));
    auto* search = user.control<QListWidget>(QStringLiteral("ListBoxSearchPeople"));
    QCOMPARE(listTexts(search), QStringList({"PLACES - Lisbon"}));

    // A renamed item keeps its old entry while the program runs, beside the new one.
    clickOn(name);
    // Ctrl+A selects the whole name, so the typed text replaces it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Porto"));
    clickOn(people->findChild<QWidget*>(QStringLiteral("DBNavigatorPeoplePost")));
    QCOMPARE(storedItems(), QList<StoredItem>({{1, "Porto", "Places", {}}}));
    QCOMPARE(listTexts(search), QStringList({"PLACES - Lisbon", "PLACES - Porto"}));
    // A birthday picked is saved at once and shown in the grid.
    auto* birthday = people->findChild<QDateEdit*>(QStringLiteral("DateTimePickerBirthday"));
    // The test expects the picked date to be today plus three days and to be stored at once.
    UserSession::pickInCalendar(birthday, 3);
    const QDate picked = QDate::currentDate().addDays(3);
    // The stored birthday is a day number. The people grid shows the same day as a QDate in column
    // 3 of row 0.
    QCOMPARE(storedBirthdays(), QList<qint64>{qint64(DayNumber::fromDate(picked))});
    QCOMPARE(people->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->index(0, 3).data(),
             QVariant(picked));
    // A double click in the people window links the contact shown.
    user.selectContact(QStringLiteral("Cy Diaz"));
    // Row 0 is Porto, the only item, with Order 1. The double click links it to Cy Diaz, the
    // contact selected in the main window.
    clickCell(people->findChild<QTableView*>(QStringLiteral("DBGrid1")), 0, 0, true);
    QCOMPARE(storedLinks(), QList<StoredLink>({{contactKey(user, "Cy Diaz"), 1, {}}}));

    // After the restart, the search list holds only Porto, so the Lisbon entry left by the rename
    // does not outlive the run.
    user.restart();
    QCOMPARE(listTexts(user.control<QListWidget>(QStringLiteral("ListBoxSearchPeople"))),
             QStringList({"PLACES - Porto"}));
}

// Items listed on the Links page's list tab can be linked to the current contact in two ways: by a
// double click, or by selecting a row and pressing BitBtn18. Pressing it again does not link
// twice.
void TestPeopleLinks::listTabLinksTheChosenItem()
{
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkTeacher");
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkPenpal");
    // The test expects Label24 to be visible only while the list tab is shown.
    auto* hint = user.control<QLabel>(QStringLiteral("Label24"));
    QVERIFY(!hint->isVisible());
    user.showPage(QStringLiteral("TabSheetListPeople"));
    QVERIFY(hint->isVisible());
    auto* list = user.control<QTableView>(QStringLiteral("DBGrid1"));
    // Column 1 of the list holds the item names in Order: Teacher first, then Pen pal.
    QCOMPARE(columnTexts(list, 1), QStringList({"Teacher", "Pen pal"}));

    user.selectContact(QStringLiteral("Bo Chen"));
    clickCell(list, 1, 1, true); // double click: "Pen pal"
    user.selectContact(QStringLiteral("Cy Diaz"));
    user.showPage(QStringLiteral("TabSheetLinks"));
    // A single click selects Teacher's row, which BitBtn18 then links to Cy Diaz.
    clickCell(list, 0, 1);
    user.click(QStringLiteral("BitBtn18")); // "Teacher"
    user.click(QStringLiteral("BitBtn18")); // once only
    const qint64 ann = contactKey(user, QStringLiteral("Ann Lee"));
    const qint64 bo = contactKey(user, QStringLiteral("Bo Chen"));
    const qint64 cy = contactKey(user, QStringLiteral("Cy Diaz"));
    // Teacher has Order 1 and Pen pal has Order 2. The four links appear in the order made, and
    // the repeated press added none.
    QCOMPARE(storedLinks(),
             QList<StoredLink>({{ann, 1, {}}, {ann, 2, {}}, {bo, 2, {}}, {cy, 1, {}}}));
    QCOMPARE(storedItems().size(), 2);
    // The page's tour button starts the tour of links.
    user.click(QStringLiteral("BitBtn8"));
    // The tour window is looked up by object name among the top-level windows.
    QWidget* tour = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("FormViRiDaDe"))
            tour = window;
    QVERIFY(tour && tour->isVisible());
    QCOMPARE(tour->windowTitle(), QStringLiteral("How to index contacts for later search"));
    tour->close();
}

// Cards from a vCard address book become items of the current new type, but only the cards the
// user chooses. A card with no END line is reported and left out.
void TestPeopleLinks::addressBookCardsBecomeItems()
{
    UserSession& user = *m_user;
    const QString book = user.home.filePath(QStringLiteral("contacts.vcf"));
    writeFile(book, AddressBook);
    chooseAddressBook(user, book);
    QCOMPARE(user.text(QStringLiteral("EditAddressBook")), book);

    QWidget* people = showPeopleWindow(user);
    auto* newType = people->findChild<QLineEdit*>(QStringLiteral("EditNewType"));
    newType->clear();
    QTest::keyClicks(newType, QStringLiteral("Clients"));
    QStringList offered;
    QString caption;
    // The chooser is modal, so the click below blocks inside its event loop. This zero-delay timer
    // runs within that loop: it records the dialog's title and entries, chooses entry 0 and, with
    // Ctrl, entry 2, then accepts.
    QTimer::singleShot(0, people, [&] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        caption = chooser->windowTitle();
        auto* list = chooser->findChild<QListWidget*>(QStringLiteral("ListBoxAddressBook"));
        offered = listTexts(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(2)).center());
        chooser->accept();
    });
    // Returns only after the chooser closes; the timer above is what drives it.
    clickOn(people->findChild<QWidget*>(QStringLiteral("BitBtn1")));
    QCOMPARE(caption, QStringLiteral("Place people in the recipients list and press OK"));
    // Each entry has two spaces between the name and the address. Bo Chen is offered but not
    // chosen.
    QCOMPARE(offered, QStringList({"Ana Gonçalves  <ana@example.org>", "Bo Chen  <bo@example.org>",
                                   "José Silva  <jose@example.org>"}));
    QCOMPARE(user.prompter.shown.last(),
             QStringLiteral("A card without its end was left out, line 17"));
    // Orders 1 and 2 follow the entries chosen, and each email comes from its card.
    QCOMPARE(storedItems(), QList<StoredItem>({{1, "Ana Gonçalves", "Clients", "ana@example.org"},
                                               {2, "José Silva", "Clients", "jose@example.org"}}));
    QCOMPARE(listTexts(user.control<QListWidget>(QStringLiteral("ListBoxSearchPeople"))),
             QStringList({"CLIENTS - Ana Gonçalves", "CLIENTS - José Silva"}));

    // The choice of address book outlives the program.
    user.restart();
    QCOMPARE(user.text(QStringLiteral("EditAddressBook")), book);
}

// Three address books that cannot be used, each paired with the start of the message expected for
// it.
void TestPeopleLinks::damagedAddressBooksSayWhyAndChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray("<none>") << "The address book cannot be read: ";
    // A file that exists but holds nothing.
    QTest::newRow("empty") << QByteArray() << "The file holds no vCard.";
    // The explicit length of 10 keeps the embedded zero bytes, which the const char* constructor
    // would stop at.
    QTest::newRow("binary") << QByteArray("GIF89a\0\0\x01\0", 10)
                            << "The file is not a vCard file.";
}

// A Family item is made first. The final check then shows that the unusable book added nothing
// beside it.
void TestPeopleLinks::damagedAddressBooksSayWhyAndChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkFamily");
    const QString book = user.home.filePath(QStringLiteral("contacts.vcf"));
    if (content != "<none>")
        writeFile(book, content);
    chooseAddressBook(user, book);
    QWidget* people = showPeopleWindow(user);
    clickOn(people->findChild<QWidget*>(QStringLiteral("BitBtn1")));
    // Only the start of the message is compared, because the missing-file message goes on after
    // its colon. The full text is printed if the check fails.
    QVERIFY2(user.prompter.shown.last().startsWith(message),
             qPrintable(user.prompter.shown.last()));
    // After the error, no chooser may be left open.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(storedItems(), QList<StoredItem>({{1, "Family", "People", {}}}));
}

// A picture loaded from a file shows, scaled, in the people window and on the Links page for the
// linked contact, and it is still there after a restart.
void TestPeopleLinks::itemPictureFromFileShowsOnTheLinksPage()
{
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkFamily");
    // A single solid colour, so the pixel sampled later should come back near darkCyan.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = user.home.filePath(QStringLiteral("family.png"));
    QVERIFY(picture.save(file));

    QWidget* people = showPeopleWindow(user);
    auto* image = people->findChild<QLabel*>(QStringLiteral("DBImagePeople"));
    auto* who = user.control<QLabel>(QStringLiteral("ImageWho"));
    QVERIFY(!image->isVisible());
    // This answers the file dialog that Button1 opens.
    user.prompter.fileAnswers << file;
    clickOn(people->findChild<QWidget*>(QStringLiteral("Button1")));
    QVERIFY(image->isVisible());
    QVERIFY(!image->pixmap().isNull());
    // Fitted to the 133 x 135 control, proportions kept.
    QCOMPARE(image->pixmap().size(), QSize(133, 100));
    user.showPage(QStringLiteral("TabSheetLinks"));
    QVERIFY(who->isVisible());
    // The stored picture is a JPEG: its colours come back close, not exact.
    const QColor shown = who->pixmap().toImage().pixelColor(66, 50);
    const QColor given(Qt::darkCyan);
    // The three channel differences together must stay under 12, out of a possible 765.
    QVERIFY(qAbs(shown.red() - given.red()) + qAbs(shown.green() - given.green()) +
                qAbs(shown.blue() - given.blue()) <
            12);

    user.restart();
    user.showPage(QStringLiteral("TabSheetLinks"));
    QVERIFY(user.control<QLabel>(QStringLiteral("ImageWho"))->isVisible());
}

// With no camera, the take-picture window opens, says so and closes, leaving no temporary file and
// no picture behind. The test is skipped on a machine that has a camera.
void TestPeopleLinks::takingAPictureWithoutACameraChangesNothing()
{
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    UserSession& user = *m_user;
    tag(user, QStringLiteral("Ann Lee"), "TabSheetLinksPeople", "ButtonLinkFamily");
    QWidget* people = showPeopleWindow(user);
    QString opened;
    // Runs inside the modal take-picture window's event loop, records the window's object name and
    // presses its BitBtn3.
    QTimer::singleShot(0, people, [&] {
        QWidget* camera = QApplication::activeModalWidget();
        QVERIFY(camera);
        opened = camera->objectName();
        clickOn(camera->findChild<QWidget*>(QStringLiteral("BitBtn3")));
    });
    clickOn(people->findChild<QWidget*>(QStringLiteral("Button2")));
    QCOMPARE(opened, QStringLiteral("FormTakePicture"));
    QCOMPARE(user.prompter.shown.last(), QStringLiteral("No camera was detected."));
    QVERIFY(!user.secondaryWindow(QStringLiteral("FormTakePicture"))->isVisible());
    // No temporary picture file may be left in the home directory.
    QVERIFY(!QFile::exists(user.home.filePath(QStringLiteral("fotoTemp.bmp"))));
    QVERIFY(!people->findChild<QLabel*>(QStringLiteral("DBImagePeople"))->isVisible());

    // The views' "Take picture" for the current contact ends the same way; the program goes on.
    const int shown = int(user.prompter.shown.size());
    user.selectContact(QStringLiteral("Bo Chen"));
    QAbstractItemView* view = user.shownView();
    const QPoint row = view->visualRect(view->currentIndex()).center();
    // A right click, as the window system hands it on.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, row, view->viewport()->mapToGlobal(row));
    // Sent straight to the viewport, so the view's context-menu handling runs as it would for a
    // right click on the current row.
    QApplication::sendEvent(view->viewport(), &rightClick);
    auto* menu = user.window().findChild<QMenu*>(QStringLiteral("PopupMenuPhoto"));
    // Polled, because the menu may only become visible after the event has been handled.
    QTRY_VERIFY(menu->isVisible());
    QAction* takePicture = menu->findChild<QAction*>(QStringLiteral("Takepicture1"));
    QVERIFY(takePicture->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(takePicture).center());
    // Exactly one new prompt since the count was taken, and it is the no-camera message.
    QCOMPARE(user.prompter.shown.mid(shown), QStringList{"No camera was detected."});
    // Tagging still works afterwards, and Bo Chen's link to Family makes two links in all.
    tag(user, QStringLiteral("Bo Chen"), "TabSheetLinksPeople", "ButtonLinkFamily");
    QCOMPARE(storedLinks().size(), 2);
}

QTEST_MAIN(TestPeopleLinks)
#include "tst_PeopleLinks.moc"
