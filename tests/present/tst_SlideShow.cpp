/*
 * Drives the slide show window through a user session that starts with five contacts, and checks
 * its caption, its timer, its keys and mouse buttons, the stretch and print keys, the refusal of
 * an empty view and the fallback when OpenGL is missing. Each test gets a fresh UserSession in
 * init and drops it in cleanup, so no state carries from one test to the next. Most checks run
 * inside the callback given to duringShow, which receives the TFormSlideShow window. After it
 * returns, the test reads the main window's current row or the prompter's messages. The caption
 * helper builds the exact title expected for a given position.
 */
#include "FormContactManager.h"
#include "FormSlideShow.h"
#include "PrintPage.h"
#include "ReportFiles.h"
#include "SlideShowSession.h"

#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace SlideShowSession;

// The classic slide show: the caption, the timer and the rules of the keys and the mouse.
class TestSlideShow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void captionAndTimerFollowTheSeconds_data();
    void captionAndTimerFollowTheSeconds();
    void keysAndMouseWalkTheView();
    void theEndOfTheViewStopsTheShow();
    void timerAdvancesToTheLastContactAndStays();
    void stretchKeyTogglesThePicture();
    void printKeyPrintsTheWindow();
    void anEmptyViewIsRefused();
    void animationWithoutOpenGLShowsWhyAndGoesOnClassic();

private:
    std::unique_ptr<UserSession> m_user;
};

namespace {

// Expected window title for contact `position` (counted from 1) out of `count`: the contact's
// name, then the counter, then the fixed key help. For example, caption(2, 5) is contactName(2)
// followed by "     CONTACT 2 of 5     (" and the help text.
QString caption(int position, int count)
{
    return contactName(position) +
           QStringLiteral("     CONTACT %1 of %2     (").arg(position).arg(count) +
           QStringLiteral("S=Stretch     P=Print    Mouse Buttons: Left=PREVIOUS  Right=NEXT)");
}

} // namespace

void TestSlideShow::init()
{
    m_user = std::make_unique<UserSession>();
    // Five contacts are written before start, so positions 1 to 5 exist in every test. The one
    // exception is anEmptyViewIsRefused, which needs an empty list and is picked out by the name
    // of the test function now running.
    if (QByteArray(QTest::currentTestFunction()) != "anEmptyViewIsRefused")
        writeContacts(5);
    m_user->start();
}

void TestSlideShow::cleanup()
{
    // Dropping the session here means the next init always builds a new one.
    m_user.reset();
}

// Three values for the seconds box. A positive number is expected to run the timer, while zero and
// text that is not a number leave the timer stopped, so only keys and clicks move the show.
void TestSlideShow::captionAndTimerFollowTheSeconds_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("running");
    QTest::newRow("5") << QStringLiteral("5") << true;
    QTest::newRow("0: keys and clicks only") << QStringLiteral("0") << false;
    QTest::newRow("not a number") << QStringLiteral("five") << false;
}

void TestSlideShow::captionAndTimerFollowTheSeconds()
{
    QFETCH(QString, seconds);
    QFETCH(bool, running);
    m_user->showPage(QStringLiteral("TabSheetSlideShow"));
    m_user->clearText(QStringLiteral("EditSeconds"));
    m_user->typeInto(QStringLiteral("EditSeconds"), seconds);
    // Rows count from 0 and the caption counts from 1, so selecting row 1 opens the show on
    // "CONTACT 2 of 5".
    m_user->selectRow(1);
    duringShow(*m_user, [&](TFormSlideShow& show) {
        QCOMPARE(show.windowTitle(), caption(2, 5));
        QCOMPARE(show.timer()->isActive(), running);
        if (running)
            QCOMPARE(show.timer()->interval(), 5000);
        QVERIFY(show.findChild<QWidget*>(QStringLiteral("Image1"))->isVisible());
        // The classic show displays Image1 and keeps the animated title label hidden.
        QVERIFY(!show.findChild<QWidget*>(QStringLiteral("LabelTituloEmAnimated"))->isVisible());
        // A key that moves on runs the timer again, where there is one to run.
        QTest::keyClick(&show, Qt::Key_Left);
        // Stepping back to the previous contact is expected to stop the timer in every row of the
        // table.
        QVERIFY(!show.timer()->isActive());
        QTest::keyClick(&show, Qt::Key_Right);
        QCOMPARE(show.timer()->isActive(), running);
    });
    // Closing the window stops the timer; the row the show ended on stays current.
    QCOMPARE(m_user->currentRow(), 1);
}

// Feeds a fixed sequence of inputs to one show opened on the first contact. After each input it
// checks the caption position, the timer state and the main window's current row, which must equal
// the position minus one.
void TestSlideShow::keysAndMouseWalkTheView()
{
    // One step of the walk: a label used in failure messages, the action applied to the window,
    // the position expected afterwards, and whether the timer should then be running.
    struct Input {
        const char* what;
        std::function<void(TFormSlideShow&)> give;
        int position;
        bool running;
    };
    // Each of these helpers returns a closure that sends one kind of input to the window: a key
    // press, one typed character, or a mouse click at the window's centre.
    const auto key = [](Qt::Key key) {
        return [key](TFormSlideShow& s) { QTest::keyClick(&s, key); };
    };
    const auto text = [](char c) {
        return [c](TFormSlideShow& s) { QTest::keyClicks(&s, QString(QLatin1Char(c))); };
    };
    const auto mouse = [](Qt::MouseButton button) {
        return
            [button](TFormSlideShow& s) { QTest::mouseClick(&s, button, {}, s.rect().center()); };
    };
    // Traced from position 1. Right, Down, Page Down and the right button go up one and run the
    // timer; Left, Up, Page Up and the left button go down one and stop it. Page Up at the first
    // contact stays on 1. A plain character moves to 2 but leaves the timer stopped. Shift alone
    // stays on 3 and stops the timer.
    const QList<Input> inputs = {
        {"Right", key(Qt::Key_Right), 2, true},
        {"Left", key(Qt::Key_Left), 1, false},
        {"Down", key(Qt::Key_Down), 2, true},
        {"Up", key(Qt::Key_Up), 1, false},
        {"Page Down", key(Qt::Key_PageDown), 2, true},
        {"Page Up", key(Qt::Key_PageUp), 1, false},
        {"Page Up at the first", key(Qt::Key_PageUp), 1, false},
        {"any character", text('x'), 2, false},
        {"right button", mouse(Qt::RightButton), 3, true},
        {"left button", mouse(Qt::LeftButton), 2, false},
        {"right button", mouse(Qt::RightButton), 3, true},
        {"Shift", key(Qt::Key_Shift), 3, false},
    };
    duringShow(*m_user, [&](TFormSlideShow& show) {
        // Before any input the show is expected to have its timer running.
        QVERIFY(show.timer()->isActive());
        for (const Input& input : inputs) {
            input.give(show);
            QVERIFY2(show.windowTitle() == caption(input.position, 5), input.what);
            QVERIFY2(show.timer()->isActive() == input.running, input.what);
            QCOMPARE(m_user->currentRow(), input.position - 1);
        }
        // Escape closes the window, and the timer must stop with it.
        QTest::keyClick(&show, Qt::Key_Escape);
        QVERIFY(!show.isVisible());
        QVERIFY(!show.timer()->isActive());
    });
    m_user->checkConsistency();
}

// Opened on row 4, the last of the five contacts. A right click, which would normally move
// forward, leaves the caption on 5 of 5 and stops the timer. Right and a typed "n" then leave the
// caption where it is.
void TestSlideShow::theEndOfTheViewStopsTheShow()
{
    m_user->selectRow(4);
    duringShow(*m_user, [&](TFormSlideShow& show) {
        QVERIFY(show.timer()->isActive());
        QTest::mouseClick(&show, Qt::RightButton, {}, show.rect().center());
        QCOMPARE(show.windowTitle(), caption(5, 5));
        QVERIFY(!show.timer()->isActive());
        QTest::keyClick(&show, Qt::Key_Right);
        QCOMPARE(show.windowTitle(), caption(5, 5));
        QVERIFY(!show.timer()->isActive());
        QTest::keyClicks(&show, QStringLiteral("n"));
        QCOMPARE(show.windowTitle(), caption(5, 5));
    });
}

// With a one-second interval, and the show opened on row 2 (contact 3), the caption must reach 4
// and then 5, each within three seconds. After that the timer must stop.
void TestSlideShow::timerAdvancesToTheLastContactAndStays()
{
    m_user->showPage(QStringLiteral("TabSheetSlideShow"));
    m_user->clearText(QStringLiteral("EditSeconds"));
    m_user->typeInto(QStringLiteral("EditSeconds"), QStringLiteral("1"));
    m_user->selectRow(2);
    duringShow(*m_user, [&](TFormSlideShow& show) {
        QTRY_COMPARE_WITH_TIMEOUT(show.windowTitle(), caption(4, 5), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(show.windowTitle(), caption(5, 5), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!show.timer()->isActive(), 3000);
        // A final plain compare, made after the timer has stopped, shows the caption neither
        // wrapped around nor moved past the last contact.
        QCOMPARE(show.windowTitle(), caption(5, 5));
    });
}

// Lower-case "s" turns stretching on and upper-case "S" turns it off again, so the key works in
// either case. Neither press moves the show.
void TestSlideShow::stretchKeyTogglesThePicture()
{
    duringShow(*m_user, [&](TFormSlideShow& show) {
        QVERIFY(!show.stretched());
        const QImage proportional = show.grab().toImage();
        QTest::keyClicks(&show, QStringLiteral("s"));
        QVERIFY(show.stretched());
        // Stretched, the contact's colour fills the window's corners too.
        const QImage stretched = show.grab().toImage();
        // The corner pixel at (4, 4) must have a hue within 8 of the first contact's colour, and
        // it must differ from the same pixel in the proportional grab.
        const QColor corner = stretched.pixelColor(4, 4);
        QVERIFY(std::abs(corner.hue() - contactColor(1).hue()) < 8);
        QVERIFY(proportional.pixelColor(4, 4) != corner);
        QTest::keyClicks(&show, QStringLiteral("S"));
        QVERIFY(!show.stretched());
        QCOMPARE(show.windowTitle(), caption(1, 5)); // neither moved on
    });
}

void TestSlideShow::printKeyPrintsTheWindow()
{
    const QString pdf = m_user->home.filePath(QStringLiteral("window.pdf"));
    int setUps = 0;
    // The print page's printer set-up is replaced by one that counts its calls, switches the
    // printer to PDF output and names a file in the session's home. It returns true.
    m_user->window().printPage().printerSetUp = [&](QPrinter& printer) {
        ++setUps;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    duringShow(*m_user, [&](TFormSlideShow& show) {
        QVERIFY(show.timer()->isActive());
        QTest::keyClicks(&show, QStringLiteral("P"));
        // Pressing P stops the timer and leaves the caption on contact 1.
        QVERIFY(!show.timer()->isActive());
        QCOMPARE(show.windowTitle(), caption(1, 5));
    });
    // One press of P is expected to call the set-up once and to produce a one-page PDF.
    QCOMPARE(setUps, 1);
    QCOMPARE(ReportFiles::pageCount(pdf), 1);
    // The window as shown: the contact's picture on white, scaled to the page.
    const QImage page = ReportFiles::page(pdf, 1, 30);
    // More than 200 pixels within 14 of the first contact's colour show that the picture reached
    // the printed page.
    QVERIFY(ReportFiles::pixelsNear(page, contactColor(1), 14) > 200);
}

void TestSlideShow::anEmptyViewIsRefused()
{
    // This test runs with no contacts. Starting the show adds one message; the list print adds a
    // second message with the same text. ButtonPrintOne stays disabled until a contact is added.
    m_user->prompter.shown.clear();
    m_user->showPage(QStringLiteral("TabSheetSlideShow"));
    m_user->click(QStringLiteral("BitBtnStartSlideShow2"));
    QCOMPARE(m_user->prompter.shown, QStringList{QStringLiteral("No contacts available.")});
    // Printing refuses an empty view the same way; the "One" page's "Print" waits for a row.
    m_user->showPage(QStringLiteral("TabSheetPrint"));
    m_user->click(QStringLiteral("ButtonListInPortrait"));
    QCOMPARE(m_user->prompter.shown.size(), 2);
    QCOMPARE(m_user->prompter.shown.last(), QStringLiteral("No contacts available."));
    QVERIFY(!m_user->control(QStringLiteral("ButtonPrintOne"))->isEnabled());
    m_user->addContact(QStringLiteral("Ann Lee"));
    QVERIFY(m_user->control(QStringLiteral("ButtonPrintOne"))->isEnabled());
}

void TestSlideShow::animationWithoutOpenGLShowsWhyAndGoesOnClassic()
{
    auto* show =
        qobject_cast<TFormSlideShow*>(m_user->secondaryWindow(QStringLiteral("FormSlideShow")));
    // The show window is asked about the carousel before anything is clicked. Where it is
    // available, the test is skipped.
    if (show->carouselAvailable())
        QSKIP("This display has OpenGL: the carousel is tested under Xvfb");
    m_user->prompter.shown.clear();
    m_user->showPage(QStringLiteral("TabSheetSlideShow"));
    // Choosing the animation item is expected to show only the OpenGL recommendation.
    m_user->click(QStringLiteral("RadioGroupClassicOrAnimationItem1"));
    QCOMPARE(m_user->prompter.shown,
             QStringList{QStringLiteral("RECOMMENDATION: only use in computers with OPENGL "
                                        "acceleration graphic card .")});
    // Clearing the messages here leaves only what starting the show adds, so exactly one message
    // is expected below.
    m_user->prompter.shown.clear();
    duringShow(*m_user, [&](TFormSlideShow& shown) {
        QCOMPARE(shown.windowTitle(), caption(1, 5));
        // Without the carousel, the show still opens as the classic window on contact 1, with
        // Image1 visible.
        QVERIFY(shown.findChild<QWidget*>(QStringLiteral("Image1"))->isVisible());
    });
    QCOMPARE(m_user->prompter.shown.size(), 1);
    // The pattern is anchored at both ends. It needs the name of the failing call, then " failed
    // ", then a decimal number. When it does not match, the message itself is printed.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^(ChoosePixelFormat|SetPixelFormat|wglCreateContext|"
                                          "wglMakeCurrent) failed \\d+$"))
            .match(m_user->prompter.shown.first())
            .hasMatch(),
        qPrintable(m_user->prompter.shown.first()));
}

QTEST_MAIN(TestSlideShow)
#include "tst_SlideShow.moc"
