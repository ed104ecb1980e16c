/*
 * Drives the main window through a UserSession that each test gets fresh from init and loses in
 * cleanup, so no test sees contacts or window state left by another. Each test performs user steps
 * by widget object name: showing pages and views, clicking, typing and picking dates. It then
 * compares what the table files hold, read back through stored(), with what the views show through
 * shownNames(), and most tests end with checkConsistency(). Dates are compared as day numbers
 * built by dayOf, and a stored day of 0 goes with empty date controls.
 */
#include "DayNumber.h"
#include "FormContactManager.h"
#include "UserSession.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

// Everyday use followed step by step through the main window, each journey ending with what
// the views, the Contact page and the table files must show.
namespace {

// Widens DayNumber's value to qint64 so QCOMPARE against a stored contact's day compares matching
// types.
qint64 dayOf(const QDate& date)
{
    return qint64(DayNumber::fromDate(date));
}

} // namespace

class TestJourneys : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function, so each one starts a new session; start() runs
    // right after construction, before any step is taken.
    void init()
    {
        m_user = std::make_unique<UserSession>();
        m_user->start();
    }
    // Destroying the session after each test leaves nothing behind for the next init.
    void cleanup() { m_user.reset(); }

    void editAfterDeletingADatedContactLandsOnTheShownOne();
    void typingNotesKeepsTheirOrder();
    void firstContactKeepsTheDatePickedBeforeValidate();
    void newContactStaysShownAfterItsSecondSave();
    void captionAndScrollBarFollowAddingAndDeleting();
    void joinedContactsAreShownOnce();
    void typingWithNoContactShownSavesNothing();
    void contactWithoutDateShowsNoneAndDatesCanBeCleared();
    void typedDateIsSavedWhenComplete();
    void renamedContactIsFoundByItsNewNameOnly();

private:
    // Owned here so that init and cleanup bound its life to one test; the test methods only borrow
    // it by reference.
    std::unique_ptr<UserSession> m_user;
};

void TestJourneys::editAfterDeletingADatedContactLandsOnTheShownOne()
{
    UserSession& user = *m_user;
    for (const char* name : {"Xavier Alpha", "Yolanda Beta", "Zoe Gamma"})
        user.addContact(QString::fromLatin1(name));
    // Yolanda Beta is selected in the Photos view and given a date with the calendar button on the
    // Search-by-date page, so the contact deleted next has a stored day.
    user.showView(QStringLiteral("TabSheetListPhotos"));
    user.selectContact(QStringLiteral("Yolanda Beta"));
    user.showPage(QStringLiteral("TabSheetSearch"));
    user.showPage(QStringLiteral("TabSheetSearchDate"));
    user.click(QStringLiteral("ButtonCalendarToPhotoDate"));
    QVERIFY(user.stored().contact(QStringLiteral("Yolanda Beta")).day != 0);

    user.showPage(QStringLiteral("TabSheetOne"));
    // The delete button on TabSheetOne removes the selected contact, Yolanda Beta; the store and
    // the view must both drop her and keep the other two in order.
    user.click(QStringLiteral("BitBtnCancelContact2"));
    QCOMPARE(user.stored().names(), QStringList({"Xavier Alpha", "Zoe Gamma"}));
    QCOMPARE(user.shownNames(), QStringList({"Xavier Alpha", "Zoe Gamma"}));
    user.checkConsistency();

    // With Yolanda gone, the Contact page shows a neighbour; the phone typed here must land on Zoe
    // Gamma, not on the deleted row or on Xavier.
    user.showPage(QStringLiteral("TabSheetContactData"));
    user.typeInto(QStringLiteral("DBEditPhoneHome"), QStringLiteral("555 0101"));
    user.validate();
    const StoredContacts stored = user.stored();
    QCOMPARE(stored.names(), QStringList({"Xavier Alpha", "Zoe Gamma"}));
    QCOMPARE(stored.contact(QStringLiteral("Zoe Gamma")).phoneHome, QStringLiteral("555 0101"));
    QCOMPARE(user.shownNames(), QStringList({"Xavier Alpha", "Zoe Gamma"}));
    user.checkConsistency();
}

void TestJourneys::typingNotesKeepsTheirOrder()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Ann Lee"));
    // Typed key by key into the notes memo; the text read back before and after validate must be
    // the same string with its letters in order.
    user.typeInto(QStringLiteral("DBMemoObservations"), QStringLiteral("hello world"));
    QCOMPARE(user.text(QStringLiteral("DBMemoObservations")), QStringLiteral("hello world"));
    user.validate();
    const StoredContacts stored = user.stored();
    QCOMPARE(stored.contact(QStringLiteral("Ann Lee")).observations, QStringLiteral("hello world"));
    user.checkConsistency();
}

void TestJourneys::firstContactKeepsTheDatePickedBeforeValidate()
{
    UserSession& user = *m_user;
    // No contact exists yet, so New is pressed on an empty store.
    user.showPage(QStringLiteral("TabSheetContactData"));
    user.click(QStringLiteral("BitBtnNewContact"));
    user.typeInto(QStringLiteral("DBEditName"), QStringLiteral("First Ever"));
    // Picks the day three after today in the calendar, before validate; picked on the 10th this
    // gives the 13th, whose day number must be stored and still shown afterwards.
    user.pickInCalendar(QStringLiteral("DateTimePickerDate"), 3);
    user.validate();
    const QDate picked = QDate::currentDate().addDays(3);
    const StoredContacts stored = user.stored();
    QCOMPARE(stored.contact(QStringLiteral("First Ever")).day, dayOf(picked));
    QCOMPARE(user.control<QDateEdit>(QStringLiteral("DateTimePickerDate"))->date(), picked);
    user.checkConsistency();
}

void TestJourneys::newContactStaysShownAfterItsSecondSave()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Old Friend"));
    // New Friend, added second, is the current contact, so the phone and validate make its second
    // save.
    user.addContact(QStringLiteral("New Friend"));
    user.typeInto(QStringLiteral("DBEditPhoneHome"), QStringLiteral("123"));
    user.validate();
    QCOMPARE(user.shownNames(), QStringList({"Old Friend", "New Friend"}));
    // currentRow indexes the shown names, so this checks that the selection stayed on New Friend
    // after the save.
    QCOMPARE(user.shownNames().value(user.currentRow()), QStringLiteral("New Friend"));
    user.checkConsistency();
    // Refresh and then restart read the files again; the same two names in the same order show
    // that the save neither reordered nor duplicated the row.
    user.click(QStringLiteral("NavigatorRefresh"));
    QCOMPARE(user.shownNames(), QStringList({"Old Friend", "New Friend"}));
    user.restart();
    QCOMPARE(user.shownNames(), QStringList({"Old Friend", "New Friend"}));
}

void TestJourneys::captionAndScrollBarFollowAddingAndDeleting()
{
    UserSession& user = *m_user;
    QStringList names;
    for (int i = 1; i <= 8; ++i) {
        names << QStringLiteral("Person %1").arg(i);
        user.addContact(names.last());
        QCOMPARE(user.shownNames(), names);
        // The maximum never drops below 2: with 1, 2 or 3 contacts it is 2, then size minus one,
        // so 8 contacts give 7.
        QCOMPARE(user.scrollBarMaximum(), qMax(2, names.size() - 1));
        user.checkConsistency();
    }
    user.showView(QStringLiteral("TabSheetListPhotos"));
    user.selectContact(QStringLiteral("Person 8"));
    user.showPage(QStringLiteral("TabSheetContactData"));
    // BitBtnCancelContact deletes the contact selected in the Photos view, Person 8.
    user.click(QStringLiteral("BitBtnCancelContact"));
    names.removeLast();
    QCOMPARE(user.shownNames(), names);
    // Seven contacts remain, so the maximum is 6.
    QCOMPARE(user.scrollBarMaximum(), names.size() - 1);
    // Only the end of the caption is checked; whatever text comes before it is not.
    QVERIFY(user.statusCaption().endsWith(QStringLiteral("7 of 7 contacts.")));
    user.checkConsistency();
}

void TestJourneys::joinedContactsAreShownOnce()
{
    UserSession& user = *m_user;
    const QStringList names{"Ana", "Bea", "Cid", "Dan", "Eva"};
    for (const QString& name : names)
        user.addContact(name);
    user.showView(QStringLiteral("TabSheetView2"));
    user.showPage(QStringLiteral("TabSheetAlbums"));
    user.typeInto(QStringLiteral("ComboBoxAlbums"), QStringLiteral("Friends"));
    user.selectContact(QStringLiteral("Bea"));
    // Bea joins the group typed into the combo box, Friends.
    user.click(QStringLiteral("BitBtnAddSelectedToAlbum"));
    // Dan's panel is found by his index in names, 3, and dropped on the Albums page, which adds
    // him to the group as well.
    user.dragPanelOnto(int(names.indexOf(QStringLiteral("Dan"))), QStringLiteral("TabSheetAlbums"));
    const StoredContacts stored = user.stored();
    // Seven rows: one for each of the five contacts plus the two group rows added here; Dan's,
    // added last, is at index 6.
    QCOMPARE(stored.memberships.size(), 7);
    QCOMPARE(stored.memberships.at(6).contact, stored.keyOf(QStringLiteral("Dan")));
    // Bea and Dan each have two membership rows, yet every name shows once, in the order added.
    QCOMPARE(user.shownNames(), names);
    user.checkConsistency();
}

void TestJourneys::typingWithNoContactShownSavesNothing()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Only One"));
    user.showPage(QStringLiteral("TabSheetSearch"));
    // A search that matches no one empties the views, so the Contact page has no contact to show.
    user.typeInto(QStringLiteral("EditSearchName"), QStringLiteral("nobody"));
    QVERIFY(user.shownNames().isEmpty());
    user.showPage(QStringLiteral("TabSheetContactData"));
    QCOMPARE(user.text(QStringLiteral("DBEditName")), QString());
    // Each attempt to change a contact while none is shown brings up the prompt once and changes
    // nothing.
    user.typeInto(QStringLiteral("DBEditPhoneHome"), QStringLiteral("9"));
    QCOMPARE(user.prompter.shown.count(QStringLiteral("No contact selected!")), 1);
    user.click(QStringLiteral("BitBtnLimparFoto")); // nor is a picture taken away
    QCOMPARE(user.prompter.shown.count(QStringLiteral("No contact selected!")), 2);
    QCOMPARE(user.control<QPushButton>(QStringLiteral("BitBtnCancelContact"))->text(),
             QStringLiteral("Delete contact"));
    user.validate(); // the button adds a contact now: nothing is saved until it is named
    user.showPage(QStringLiteral("TabSheetContactData"));
    // After validate, the store still holds only the original contact with an empty phone: neither
    // the typed 9 nor an unnamed contact was saved.
    user.click(QStringLiteral("BitBtnCancelContact"));
    const StoredContacts stored = user.stored();
    QCOMPARE(stored.names(), QStringList({"Only One"}));
    QCOMPARE(stored.contacts.first().phoneHome, QString());
    user.checkConsistency();
}

void TestJourneys::contactWithoutDateShowsNoneAndDatesCanBeCleared()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("No Date"));
    // A contact without a date shows an empty string in both date controls, not a default date.
    QCOMPARE(user.shownDate(QStringLiteral("DateTimePickerDate")), QString());
    QCOMPARE(user.shownDate(QStringLiteral("DateTimeActivePhotoInSearch")), QString());

    // Picking a day writes it to the files without validate, and the other date control follows.
    user.pickInCalendar(QStringLiteral("DateTimePickerDate"), 1);
    // The key is taken once so that the same contact is looked up after each change.
    const qint64 key = user.stored().keyOf(QStringLiteral("No Date"));
    QCOMPARE(user.stored().contacts.value(key).day, dayOf(QDate::currentDate().addDays(1)));
    QVERIFY(!user.shownDate(QStringLiteral("DateTimeActivePhotoInSearch")).isEmpty());

    // Clearing stores day 0 and empties both controls again.
    user.click(QStringLiteral("ButtonClearDate"));
    QCOMPARE(user.stored().contacts.value(key).day, 0);
    QCOMPARE(user.shownDate(QStringLiteral("DateTimePickerDate")), QString());
    QCOMPARE(user.shownDate(QStringLiteral("DateTimeActivePhotoInSearch")), QString());
    user.checkConsistency();
}

void TestJourneys::typedDateIsSavedWhenComplete()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Typed Date"));
    auto* edit = user.control<QDateEdit>(QStringLiteral("DateTimePickerDate"));
    // Day and year are typed over the date the empty field offers, today's; the month stays.
    const QDate wanted(1970, QDate::currentDate().month(), 21);
    // The counter is read before typing, so the checks below can tell a save during typing from
    // the save made on Return.
    const int countBefore = user.window().settings().saveCounter;
    // Clicks 4 pixels in from the left edge, half way down, to give the field focus with the
    // cursor at its start before typing.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    // The keystrokes are the wanted date formatted with the field's own locale and display format,
    // so they fill its sections in the right order whatever the locale.
    QTest::keyClicks(edit, edit->locale().toString(wanted, edit->displayFormat()));
    QCOMPARE(edit->date(), wanted);
    QCOMPARE(user.window().settings().saveCounter, countBefore); // nothing saved while typing
    QCOMPARE(user.stored().contacts.first().day, 0);
    // Return commits the typed date: the day number reaches the store and the counter goes up by
    // exactly one.
    user.press(QStringLiteral("DateTimePickerDate"), Qt::Key_Return);
    QCOMPARE(user.stored().contacts.first().day, dayOf(wanted));
    QCOMPARE(user.window().settings().saveCounter, countBefore + 1);
    user.checkConsistency();
}

// A contact in two groups renamed: the search finds it by the new name and no longer by the
// old one, through both of its rows.
void TestJourneys::renamedContactIsFoundByItsNewNameOnly()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Old Name"));
    user.showPage(QStringLiteral("TabSheetAlbums"));
    // Joining Friends gives the contact a second membership row, so there are two rows that could
    // carry a name.
    user.typeInto(QStringLiteral("ComboBoxAlbums"), QStringLiteral("Friends"));
    user.click(QStringLiteral("BitBtnAddSelectedToAlbum"));
    user.showPage(QStringLiteral("TabSheetContactData"));
    // Emptied first so that the typed name replaces the old one instead of being appended to it.
    user.clearText(QStringLiteral("DBEditName"));
    user.typeInto(QStringLiteral("DBEditName"), QStringLiteral("New Name"));
    user.validate();
    user.showPage(QStringLiteral("TabSheetSearch"));
    // The search matches part of the name: after the rename "Old" must find nothing.
    user.typeInto(QStringLiteral("EditSearchName"), QStringLiteral("Old"));
    QCOMPARE(user.shownNames(), QStringList());
    user.clearText(QStringLiteral("EditSearchName"));
    user.typeInto(QStringLiteral("EditSearchName"), QStringLiteral("New"));
    QCOMPARE(user.shownNames(), QStringList({"New Name"}));
    user.showPage(QStringLiteral("TabSheetAlbums"));
    user.click(QStringLiteral("CheckBoxShowAlbum")); // the group's row shows the new name too
    QCOMPARE(user.shownNames(), QStringList({"New Name"}));
    user.checkConsistency();
}

// QTEST_MAIN builds the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(TestJourneys)
#include "tst_Journeys.moc"
