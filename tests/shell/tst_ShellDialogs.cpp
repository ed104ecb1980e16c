/*
 * Drives the progress window, the text input dialog and the translation prompt through QTest,
 * finding their widgets by object name, so renaming a widget in a form breaks these lookups. Modal
 * dialogs block inside their own event loop, so whenShown queues the clicks and typing to run once
 * that loop is going, before the blocking call returns. The translator tests turn on global
 * translation state, and cleanup resets the table, interface language and capture flag after every
 * test function and data row so one case cannot leak into the next.
 */
#include "FormInputText.h"
#include "FormProgression.h"
#include "FormTranslate.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// findChild searches all descendants, not only direct children; the result is dereferenced at once
// by callers, so every name used below must exist in the form.
template <class T> T* child(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

// Runs `act` once the dialog has come up modally.
void whenShown(QWidget& dialog, std::function<void()> act)
{
    // The zero-delay timer fires only when an event loop runs, here the modal loop of the dialog's
    // own exec; the dialog is the context object, so the lambda is dropped if the dialog dies
    // first, and act is moved in because the parameter is gone by then.
    QTimer::singleShot(0, &dialog, [&dialog, act = std::move(act)] {
        // On failure QVERIFY returns from this lambda only, so act is skipped.
        QVERIFY(QTest::qWaitFor([&] { return dialog.isVisible(); }));
        act();
    });
}

} // namespace

class TestShellDialogs : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void progressShowsAndFollowsItsFunction();
    void progressClosesInSteps_data();
    void progressClosesInSteps();
    void progressCancel();
    void inputText_data();
    void inputText();
    void translatorAnswers_data();
    void translatorAnswers();
    void translatorSwitchesCaptureOff();
};

// Runs after each test function and data row; the translator tests switch Portuguese and capture
// on, and those globals persist between tests.
void TestShellDialogs::cleanup()
{
    Translations().clear();
    SetInterfaceIsEnglish(true);
    SetTranslationCapture(false);
}

void TestShellDialogs::progressShowsAndFollowsItsFunction()
{
    TformProgression progress;
    QCOMPARE(progress.objectName(), QStringLiteral("formProgression"));
    QCOMPARE(progress.size(), QSize(604, 116));
    QVERIFY(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(progress.windowTitle(), QStringLiteral("Please, wait..."));
    QCOMPARE(child<QPushButton>(progress, "ButtonCancel")->text(), QStringLiteral("CANCEL"));
    // A no-op pause makes the stepped closing animation of closeProgress cost no time.
    progress.setPause([](int) {});
    auto* timer = child<QTimer>(progress, "Timer1");
    QCOMPARE(timer->interval(), 250);

    // With no progress function set, showing starts no polling; closeProgress must follow before
    // the next showProgress.
    progress.showProgress();
    QVERIFY(!timer->isActive()); // no progress function, no timer
    progress.closeProgress();

    int answer = 40;
    progress.setMessage(QStringLiteral("Importing"));
    progress.setProgressFunction([&] { return answer; });
    progress.showProgress();
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.position(), 0);
    QVERIFY(!progress.cancelled());
    QVERIFY(timer->isActive());
    // The timer polls the function every 250 ms, so qWaitFor's default five-second limit allows
    // about twenty ticks.
    QVERIFY(QTest::qWaitFor([&] { return progress.position() == 40; }));
    answer = 70;
    QVERIFY(QTest::qWaitFor([&] { return progress.position() == 70; }));
    progress.closeProgress();
    QVERIFY(!timer->isActive());
    // closeProgress has already driven the bar to 100, and the later tick no longer reads answer,
    // so the value 10 never appears.
    answer = 10;
    progress.tick(); // the function is gone
    QCOMPARE(progress.position(), 100);
}

// closeProgress climbs from the current position in steps of 10, capped at 100, with one pause per
// step: 37 gives 47 through 97 and then 100, seven steps; 95 goes straight to 100; at 100 nothing
// is emitted, since QProgressBar raises valueChanged only for a new value.
void TestShellDialogs::progressClosesInSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("from 37") << 37 << QList<int>{47, 57, 67, 77, 87, 97, 100};
    QTest::newRow("from 95") << 95 << QList<int>{100};
    QTest::newRow("already full") << 100 << QList<int>{};
}

void TestShellDialogs::progressClosesInSteps()
{
    QFETCH(int, start);
    QFETCH(QList<int>, steps);
    TformProgression progress;
    QList<int> pauses;
    progress.setPause([&](int milliseconds) { pauses << milliseconds; });
    progress.setProgressFunction([start] { return start; });
    progress.showProgress();
    // One manual tick copies start into the bar; the connection is made afterwards, so only the
    // closing steps are recorded.
    progress.tick();
    QList<int> seen;
    connect(child<QProgressBar>(progress, "ProgressBar1"), &QProgressBar::valueChanged, &progress,
            [&](int value) { seen << value; });

    progress.closeProgress();

    QCOMPARE(seen, steps);
    // Each recorded step has exactly one 100 ms pause.
    QCOMPARE(pauses, QList<int>(steps.size(), 100));
    QVERIFY(progress.isHidden());
}

void TestShellDialogs::progressCancel()
{
    TformProgression progress;
    progress.setPause([](int) {});
    progress.setMessage(QStringLiteral("Working"));
    progress.showProgress();
    auto* cancel = child<QPushButton>(progress, "ButtonCancel");
    QStringList captionsWhileClosing;
    connect(child<QProgressBar>(progress, "ProgressBar1"), &QProgressBar::valueChanged, &progress,
            [&] { captionsWhileClosing << cancel->text() + (cancel->isEnabled() ? "+" : "-"); });

    // The click runs the cancel handling synchronously, including the stepped close, so the window
    // is already hidden when mouseClick returns.
    QTest::mouseClick(cancel, Qt::LeftButton);

    QVERIFY(progress.cancelled());
    QVERIFY(progress.isHidden());
    QVERIFY(!captionsWhileClosing.isEmpty());
    // Each caption is the button text plus "+" or "-" for its enabled state, so the first step
    // proves the button was relabelled and disabled during the close.
    QCOMPARE(captionsWhileClosing.first(), QStringLiteral("Canceling...-"));
    QCOMPARE(cancel->text(), QStringLiteral("CANCEL"));
    QVERIFY(cancel->isEnabled());
    QCOMPARE(progress.windowTitle(), QStringLiteral("Please, wait..."));
    // A fresh showProgress clears the cancelled flag left by the previous run.
    progress.showProgress();
    QVERIFY(!progress.cancelled());
    progress.closeProgress();
}

// Enter behaves like the accept button and Escape like cancel; on refusal the caller's string
// keeps "Friends".
void TestShellDialogs::inputText_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("result");
    QTest::newRow("Accept") << "accept" << true << "Family";
    QTest::newRow("Enter") << "enter" << true << "Family";
    QTest::newRow("Cancel") << "cancel" << false << "Friends";
    QTest::newRow("Escape") << "escape" << false << "Friends";
}

void TestShellDialogs::inputText()
{
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    QFETCH(QString, result);
    QWidget owner;
    // owner is declared first so it is destroyed after dialog, which leaves its parent's children
    // before the parent deletes them.
    TFormInputText dialog(&owner);
    QCOMPARE(dialog.size(), QSize(541, 103));
    QString text = QStringLiteral("Friends");
    QString shownTitle;
    QString shownText;
    whenShown(dialog, [&] {
        auto* edit = child<QLineEdit>(dialog, "Edit1");
        shownTitle = dialog.windowTitle();
        shownText = edit->text();
        edit->setText(QStringLiteral("Family"));
        if (how == QLatin1String("accept"))
            QTest::mouseClick(child<QPushButton>(dialog, "BitBtnAccept"), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(child<QPushButton>(dialog, "BitBtnCancel"), Qt::LeftButton);
        else
            QTest::keyClick(edit, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
    });

    // InputText shows the dialog modally with the given title and text, returns whether it was
    // accepted and writes the edited text back through the reference only then.
    QCOMPARE(dialog.InputText(QStringLiteral("Input the Group Name"), text), accepted);

    QCOMPARE(shownTitle, QStringLiteral("Input the Group Name"));
    QCOMPARE(shownText, QStringLiteral("Friends"));
    QCOMPARE(text, result);
}

// Surrounding spaces typed in the edit are trimmed from the stored answer; ButtonSame only copies
// the original into the edit, so an accept click must follow.
void TestShellDialogs::translatorAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::newRow("typed and accepted") << "  Guardar  "
                                        << "ButtonAccept"
                                        << "Guardar";
    QTest::newRow("Enter in the edit") << "Guardar"
                                       << "enter"
                                       << "Guardar";
    QTest::newRow("same as the original") << ""
                                          << "ButtonSame"
                                          << "Save";
}

void TestShellDialogs::translatorAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    // The title is checked before the switches, because during the question it is replaced by one
    // naming the languages and the context.
    TFormTranslate window;
    QCOMPARE(window.windowTitle(), QStringLiteral("TRANSLATION"));
    SetInterfaceIsEnglish(false);
    SetTranslationCapture(true);
    QString shownTitle;
    QString shownOriginal;
    whenShown(window, [&] {
        shownTitle = window.windowTitle();
        shownOriginal = child<QLabel>(window, "LabelOriginal")->text();
        auto* edit = child<QLineEdit>(window, "EditTranslation");
        QVERIFY(edit->text().isEmpty());
        // An empty answer is refused: the window stays.
        QTest::mouseClick(child<QPushButton>(window, "ButtonAccept"), Qt::LeftButton);
        QVERIFY(window.isVisible());
        edit->setText(typed);
        if (button == QLatin1String("enter")) {
            QTest::keyClick(edit, Qt::Key_Return);
            return;
        }
        QTest::mouseClick(child<QPushButton>(window, qPrintable(button)), Qt::LeftButton);
        if (button == QLatin1String("ButtonSame"))
            QTest::mouseClick(child<QPushButton>(window, "ButtonAccept"), Qt::LeftButton);
    });

    // With capture on and no entry for "Save", this call brings the window up modally; the leading
    // space is set aside before lookup and restored around the answer, and the third argument is
    // the context shown in the title.
    QCOMPARE(TranslateText(QStringLiteral(" Save"), false, QStringLiteral("ButtonSave")),
             QLatin1Char(' ') + answer);

    QCOMPARE(shownTitle, QStringLiteral("TRANSLATE FROM ENGLISH TO PORTUGUESE (ButtonSave)"));
    QCOMPARE(shownOriginal, QStringLiteral("Save"));
    QCOMPARE(Translations().portugueseFor(QStringLiteral("Save")).value_or(QString()), answer);
    QVERIFY(Translations().changed());
}

// ButtonNoMore closes the window without storing the typed text and turns capture off, so later
// unknown texts come back unchanged with no window.
void TestShellDialogs::translatorSwitchesCaptureOff()
{
    TFormTranslate window;
    SetInterfaceIsEnglish(false);
    SetTranslationCapture(true);
    whenShown(window, [&] {
        child<QLineEdit>(window, "EditTranslation")->setText(QStringLiteral("Guardar"));
        QTest::mouseClick(child<QPushButton>(window, "ButtonNoMore"), Qt::LeftButton);
    });
    QCOMPARE(TranslateText(QStringLiteral("Save")), QStringLiteral("Save"));
    QVERIFY(!TranslationCapture());
    QVERIFY(!Translations().changed());
    QCOMPARE(TranslateText(QStringLiteral("Open")), QStringLiteral("Open")); // asks no more
}

QTEST_MAIN(TestShellDialogs)
#include "tst_ShellDialogs.moc"
