/*
 * Drives the tour window through the table of tours. ShowStep is the hub: it writes the step's
 * message, buttons and blinking target, may select a tab page, and records where "Previous" leads.
 * It also starts two timers, one toggling the blink every 500 ms and one polling VerifyStep every
 * 100 ms to move on by itself. Next, Previous, RunAction and PopReturn change the position (tour,
 * step) and call ShowStep again. Action buttons push the calling position as text onto a return
 * stack, which the end of a tour or a close pops.
 */
#include "TourGuide.h"

#include "ProgramState.h"
#include "Prompter.h"
#include "ToursLog.h"
#include "TranslateText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

QString translated(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

// Whether the control is a page of the tab widget.
bool isPageOf(const QWidget* control, const QTabWidget* pages)
{
    // indexOf gives -1 for a widget that is not one of the tab widget's pages; a null on either
    // side gives false.
    return pages && control && pages->indexOf(const_cast<QWidget*>(control)) >= 0;
}

// Hidden by the program rather than by a tab the user can choose: a panel shown only while
// logged in, or such.
bool hiddenFromUser(const QWidget* control, const QWidget* window)
{
    // Walks from the control up to the window. A hidden widget whose parent is a stacked widget
    // inside a tab widget is an unchosen tab page the user can open, so it does not count; any
    // other hidden ancestor does. For example, a button on a tab not shown now gives false and
    // still blinks, while a button inside a hidden panel gives true.
    for (const QWidget* widget = control; widget && widget != window;
         widget = widget->parentWidget()) {
        const auto* stack = qobject_cast<const QStackedWidget*>(widget->parentWidget());
        const bool tabPage = stack && qobject_cast<const QTabWidget*>(stack->parentWidget());
        if (widget->isHidden() && !tabPage)
            return true;
    }
    return false;
}

QString textOf(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    // Other controls are read through their "text" property. One without that property gives an
    // empty string, which counts as unfilled.
    return control->property("text").toString();
}

} // namespace

// Both timers are children of the guide. They run only from ShowStep until the next stopTimers.
TourGuide::TourGuide(const TourControls& controls, QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_controls(controls), m_mainWindow(mainWindow),
      m_blinkTimer(new QTimer(this)), m_completionTimer(new QTimer(this))
{
    m_blinkTimer->setObjectName(QStringLiteral("TimerViRiDaDe"));
    m_blinkTimer->setInterval(500);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] { m_blinker.blink(); });
    m_completionTimer->setObjectName(QStringLiteral("TimerVerificaSeAccaoFoiCumprida"));
    m_completionTimer->setInterval(100);
    connect(m_completionTimer, &QTimer::timeout, this, [this] {
        if (VerifyStep(false))
            Next();
    });
}

void TourGuide::BuildTours()
{
    // Replaces the whole table; the current position is left as it was.
    m_tours = GuidedTours();
    QStringList titles;
    for (const Tour& tour : m_tours)
        titles << tour.title;
    emit toursBuilt(titles);
}

bool TourGuide::validPosition() const
{
    return m_tour >= 0 && m_tour < m_tours.size() && m_step >= 0 &&
           m_step < m_tours[m_tour].steps.size();
}

bool TourGuide::lastStep() const
{
    // Expects a valid tour index; every caller has checked validPosition or the tour range first.
    return m_step == m_tours[m_tour].steps.size() - 1;
}

QWidget* TourGuide::control(const QString& name) const
{
    // An empty name means no control and skips the search. Otherwise the first descendant of the
    // main window with that objectName is returned.
    return name.isEmpty() ? nullptr : m_mainWindow->findChild<QWidget*>(name);
}

QWidget* TourGuide::pointedControl(const TourStep& step, QString* message) const
{
    if (step.pointedControl.isEmpty())
        return nullptr;
    QWidget* pointed = control(step.pointedControl);
    // A missing control is logged and noted in the message, and pointed stays null, so nothing
    // blinks. A hidden control is only noted, and null is returned.
    if (!pointed) {
        qCWarning(lcTours) << "The tour step" << step.message << "points at"
                           << step.pointedControl << ", which this program does not have";
        *message += QLatin1Char(' ') + translated("(This version of the program does not have "
                                                  "that control yet.)");
    } else if (hiddenFromUser(pointed, m_mainWindow)) {
        *message += QLatin1Char(' ') + translated("(That control is not shown at the moment.)");
        return nullptr;
    }
    return pointed;
}

void TourGuide::StartTour(int tour, int step)
{
    if (beforeStart)
        beforeStart();
    // Hiding first makes the following show produce a fresh shown event even if the window was
    // already open, so windowShown runs and shows the step.
    m_controls.window->hide();
    m_tour = tour;
    m_step = step;
    m_previous = {};
    m_controls.window->show(); // shows the step
}

void TourGuide::windowShown()
{
    // The step shown on opening records no previous step, so "Previous" is hidden there.
    m_previous = {};
    ShowStep(false);
}

void TourGuide::windowHidden()
{
    stopTimers();
    // Gives the blinking control back its own look when the window goes away.
    m_blinker.restore();
}

void TourGuide::stopTimers()
{
    m_blinkTimer->stop();
    m_completionTimer->stop();
}

void TourGuide::ShowStep(bool fromHistory)
{
    stopTimers();
    // Setting a null target restores the former one first, so a control that was blinking gets its
    // own look back whatever happens below.
    m_blinker.setTarget(nullptr);
    if (m_tour < 0 || m_tour >= m_tours.size()) {
        m_controls.message->setText(translated("ERROR : wizard number not available"));
        return;
    }
    m_controls.window->setWindowTitle(TranslateText(m_tours[m_tour].title));
    if (!validPosition()) {
        m_controls.message->setText(translated("ERROR : option number not available"));
        return;
    }
    TourStep& step = current();
    QString message = TranslateText(step.message);
    QWidget* pointed = pointedControl(step, &message);
    m_controls.message->setText(message);
    m_blinker.setTarget(pointed);
    if (pointed)
        m_blinkTimer->start();

    m_controls.action->setText(QStringLiteral("   ") + TranslateText(step.actionCaption));
    m_controls.action->setVisible(!step.actionCaption.isEmpty());
    // The forward caption is "Next" before the last step. On the last step it is "Return" while a
    // calling step waits on the stack, and "Finish" otherwise.
    m_controls.forward->setText(translated(!lastStep()               ? "Next"
                                           : m_returnStack.isEmpty() ? "Finish"
                                                                     : "Return"));
    auto* switched = qobject_cast<QTabWidget*>(control(step.pageControlToSwitch));
    // Only a pointed control that is a page of the named tab widget is selected; other steps leave
    // the tabs alone.
    if (isPageOf(pointed, switched))
        switched->setCurrentWidget(pointed);

    // Reached on the first ShowStep of an action's tour. Example: the action at Overview step 0
    // running Import pushes "1 0", and when Import ends, PopReturn shows Overview step 0 again. If
    // the action names the current tour, nothing is pushed.
    if (m_actionOrigin.tour >= 0 && m_actionOrigin.tour != m_tour) {
        m_returnStack << QStringLiteral("%1 %2").arg(m_actionOrigin.tour).arg(m_actionOrigin.step);
        // Taken: a step the new tour passes by itself must not push the same return again.
        m_actionOrigin = {};
        // The first step of the action's tour records no previous step, so "Previous" is hidden
        // there.
        m_previous = {};
    }
    // A step is passed by itself only when it was reached going forward, has no action button, is
    // not the last step and already has its conditions met. The recursion runs once per passed
    // step.
    if (!fromHistory && step.actionCaption.isEmpty() && !lastStep() && VerifyStep(false)) {
        ++m_step; // done already: on to the next step
        ShowStep(false);
        return;
    }
    // Reached through history, the remembered previous position is reloaded, so repeated Previous
    // presses keep walking back. Going forward, the step records where it was reached from and
    // overwrites any earlier record.
    if (fromHistory) {
        m_previous = {step.previousTour, step.previousStep};
    } else {
        step.previousTour = m_previous.tour;
        step.previousStep = m_previous.step;
    }
    // The current step is what the next step shown will record as its previous one.
    m_previous = {m_tour, m_step};
    m_controls.previous->setVisible(step.previousTour != -1);

    if (QWidget* focus = control(step.focusControl))
        focus->setFocus();
    // Blinks at once, so the target changes its look without waiting 500 ms.
    m_blinker.blink();
    // The completion timer runs only on forward, non-last steps. On the last step the user must
    // press Finish or Return.
    if (!fromHistory && !lastStep())
        m_completionTimer->start();
}

void TourGuide::warn(const char* text)
{
    if (m_prompter)
        m_prompter->warning(translated(text));
}

bool TourGuide::VerifyStep(bool interactive)
{
    if (!validPosition())
        return false;
    const TourStep& step = current();
    int tested = 0;
    bool failed = false;
    // Counts every tested condition and, in interactive mode, gives one warning per failing
    // condition.
    const auto check = [&](bool holds, const char* warning) {
        ++tested;
        if (!holds) {
            failed = true;
            if (interactive)
                warn(warning);
        }
    };
    if (!step.pageToChoose.isEmpty()) {
        auto* pages = qobject_cast<QTabWidget*>(control(step.pageToChoose));
        QWidget* page = control(step.pointedControl);
        // If the tab widget or the page cannot be found, this condition is not tested at all.
        if (pages && page)
            check(pages->currentWidget() == page, "Choose first the blinking tab");
    }
    if (!step.requiredAction.isEmpty())
        check(ProgramState::LastAction == step.requiredAction, "Complete first the action");
    if (auto* box = qobject_cast<QAbstractButton*>(control(step.boxToCheck)))
        check(box->isChecked(), "Check first the indicated checkbox");
    // Texts to fill are checked only interactively, so they never let the timer pass a step.
    if (interactive) {
        for (const QString& name : {step.firstTextToFill, step.secondTextToFill}) {
            if (QWidget* edit = control(name))
                check(!textOf(edit).trimmed().isEmpty(), "You must first input some text");
        }
    }
    if (failed)
        return false;
    // A step with no testable condition counts as not done for the timer, which would otherwise
    // pass it at once, but as done for Next. Example: the Intranet box step returns true only
    // while the box is checked, and a plain message step returns false to the timer and true to
    // Next.
    return tested > 0 || interactive;
}

void TourGuide::Next()
{
    if (!VerifyStep(true))
        return;
    // On the last step, Next goes back to the calling step if one is stacked and otherwise closes
    // the window.
    if (lastStep()) {
        if (!PopReturn())
            m_controls.window->close();
        return;
    }
    ++m_step;
    ShowStep(false);
}

void TourGuide::Previous()
{
    if (!validPosition())
        return;
    const TourStep& step = current();
    // Without a recorded previous step the position becomes -1, and ShowStep shows an error
    // message.
    m_tour = step.previousTour;
    m_step = step.previousStep;
    ShowStep(true);
}

void TourGuide::RunAction()
{
    if (!validPosition() || current().actionTour < 0) {
        m_controls.message->setText(translated("ERROR : no procedure associated with action!"));
        return;
    }
    // The origin is set only while runActionTour runs. ShowStep consumes it, and it is cleared
    // afterwards even when nothing was pushed.
    m_actionOrigin = {m_tour, m_step};
    runActionTour(current().actionTour);
    m_actionOrigin = {};
}

void TourGuide::runActionTour(int tour)
{
    m_tour = tour;
    m_step = 0;
    ShowStep(false);
}

bool TourGuide::PopReturn()
{
    if (m_returnStack.isEmpty())
        return false;
    // Each entry is "tour step", and the first two integers found are taken. A missing number
    // becomes -1, which ShowStep reports as an error.
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+"));
    const QString entry = m_returnStack.takeLast();
    QRegularExpressionMatchIterator numbers = number.globalMatch(entry);
    m_tour = numbers.hasNext() ? numbers.next().captured().toInt() : -1;
    m_step = numbers.hasNext() ? numbers.next().captured().toInt() : -1;
    ShowStep(true);
    return true;
}

bool TourGuide::mayClose()
{
    // A close goes ahead only when no calling step is waiting. Otherwise the calling step is shown
    // instead and the window stays open.
    return !PopReturn();
}
