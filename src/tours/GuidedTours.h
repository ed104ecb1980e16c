#pragma once

#include <QList>
#include <QString>

// One step of a guided tour. Controls are named by their objectName in the main window; an
// empty name means none. The texts are English and translated when shown.
struct TourStep {
    QString message;
    QString pointedControl;    // blinks while the step is shown
    QString actionCaption;     // the action button's caption; empty: no action button
    int actionTour = -1;       // the tour the action button runs, or -1
    int previousTour = -1;     // where "Previous" goes; written when the step is first shown
    int previousStep = -1;
    QString pageToChoose;      // complete when this page control shows the pointed page
    QString requiredAction;    // complete when LastAction equals this
    QString boxToCheck;        // complete when this box is checked
    QString firstTextToFill;   // the step is left only when these hold some text
    QString secondTextToFill;
    QString pageControlToSwitch; // shows the pointed page when the step is shown
    QString focusControl;      // takes the keyboard focus when the step is shown
};

struct Tour {
    QString title;
    QList<TourStep> steps;
};

// The tours' positions, as the start buttons and the action buttons know them.
namespace TourNumber {
enum : int {
    Introduction,
    Overview,
    Import,
    Colors,
    Intranet,
    Groups,
    Search,
    Links,
    Account,
    Publish,
    InternetBackup,
    Count
};
}

// The eleven tours in order. A step with an action caption but no action tour, or the
// reverse, is a fault in this table and stops the program.
QList<Tour> GuidedTours();
