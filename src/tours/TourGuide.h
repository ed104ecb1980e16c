#pragma once

#include "Blinker.h"
#include "GuidedTours.h"

#include <QObject>
#include <QStringList>
#include <functional>

class Prompter;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The tour window's controls the guide writes to.
struct TourControls {
    QWidget* window = nullptr;
    QLabel* message = nullptr;
    QPushButton* action = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* forward = nullptr;
};

// Leads the user through the guided tours, one step at a time: shows the step's sentence in
// the tour window, makes the control to use blink, and moves on once the step is done.
// An action button runs another tour; when that one ends, the user is back at the step that
// sent them there.
class TourGuide : public QObject {
    Q_OBJECT
public:
    // The pointed controls are found by name in `mainWindow`.
    TourGuide(const TourControls& controls, QWidget* mainWindow, QObject* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // Run before a tour starts: the main window leaves its maximised views.
    std::function<void()> beforeStart;

    // Builds the table of tours and announces their titles.
    void BuildTours();
    const QList<Tour>& tours() const { return m_tours; }

    // Shows the tour window on the step; steps sent back to stay on the return stack.
    void StartTour(int tour, int step = 0);
    // Shows the current step; `fromHistory` when reached by "Previous" or by a return.
    void ShowStep(bool fromHistory);
    // Whether the current step is done; `interactive` says why not in a warning box and
    // also asks for the texts to fill.
    bool VerifyStep(bool interactive);
    // Goes back to the step on top of the return stack; false when the stack is empty.
    bool PopReturn();
    // "Next", "Finish" or "Return".
    void Next();
    void Previous();
    // The action button: runs the step's tour, remembering where to return.
    void RunAction();

    // The tour window's own events: shown, hidden or closed, and whether a close goes ahead
    // ("Exit" and the window's close button first return to a calling step).
    void windowShown();
    void windowHidden();
    bool mayClose();

    int currentTour() const { return m_tour; }
    int currentStep() const { return m_step; }
    const QStringList& returnStack() const { return m_returnStack; }
    const Blinker& blinker() const { return m_blinker; }

signals:
    // The titles, in tour order, for the start controls.
    void toursBuilt(const QStringList& titles);

private:
    struct Position {
        int tour = -1;
        int step = -1;
    };
    bool validPosition() const;
    TourStep& current() { return m_tours[m_tour].steps[m_step]; }
    bool lastStep() const;
    QWidget* control(const QString& name) const;
    // The message with a word on a control that cannot be pointed at; the control to blink.
    QWidget* pointedControl(const TourStep& step, QString* message) const;
    void runActionTour(int tour);
    void stopTimers();
    void warn(const char* text);

    TourControls m_controls;
    QWidget* m_mainWindow;
    Prompter* m_prompter = nullptr;
    QList<Tour> m_tours;
    int m_tour = 0;
    int m_step = 0;
    Position m_previous;
    Position m_actionOrigin;
    QStringList m_returnStack;
    Blinker m_blinker;
    QTimer* m_blinkTimer;
    QTimer* m_completionTimer;
};
