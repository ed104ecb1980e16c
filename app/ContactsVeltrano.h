#pragma once

#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "StartupSeams.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class Clock;
class DatabaseBackup;
class HelpKeyFilter;
class ProgramCopy;
class Prompter;
class QWidget;
class TFormContactManager;
class TFormContactManagerhelp;
class TFormViRiDaDe;
class TFormPeople;
class TsplashScreenContacts;

// The program from start-up to its end: windows, tables, splash, crash marker, closing.
class ContactsVeltrano : public QObject {
    Q_OBJECT
public:
    ContactsVeltrano(Prompter& prompter, const Clock& clock);
    ~ContactsVeltrano() override;

    // Creates the data directory when it is missing.
    static void ensureDataDirectory();

    // Everything up to the wait for the splash. Answers false when the tables cannot be
    // opened: the user has been told and the program must end.
    bool startUp();
    // Returns once the splash has been dismissed, or a termination was asked for.
    void waitForSplash();
    // The screen-size warning, the main window maximised, the crash marker removed.
    void showMainWindow();
    // Runs until the main window has closed.
    int exec();
    // Closes the program as the user closing the main window would.
    void terminate();
    // Brings the running window to the front for a later start of the program.
    void activate();

    // The warning for a screen below 1024 x 768; empty when the screen is large enough.
    static QString screenSizeWarning(const QSize& screen);

    TFormContactManager& mainWindow() { return *m_main; }
    TsplashScreenContacts& splash() { return *m_splash; }
    QWidget& helpWindow() { return *m_help; }
    TFormViRiDaDe& tourWindow() { return *m_tours; }
    ContactTables& tables() { return m_tables; }
    StartupSeams& seams() { return m_seams; }
    bool terminationRequested() const { return m_terminationRequested; }

private:
    void createWindows();
    void createTourWindow(TFormContactManagerhelp* help);
    void createPeopleWindow();
    void languageWindows();
    template <class Window> Window* create();
    void recoverFromCrashedStart();
    bool openTables(bool withPeople);
    bool offerRestore(const QString& problem);
    void reshowSplash();
    void endProcess();

    Prompter& m_prompter;
    const Clock& m_clock;
    ContactTables m_tables;
    ContactSnapshots m_snapshots;
    StartupSeams m_seams;
    std::unique_ptr<DatabaseBackup> m_backup;
    std::unique_ptr<ProgramCopy> m_programCopy;
    std::vector<std::unique_ptr<QWidget>> m_windows; // in creation order
    TFormContactManager* m_main = nullptr;
    TsplashScreenContacts* m_splash = nullptr;
    TFormPeople* m_people = nullptr;
    QWidget* m_help = nullptr;
    TFormViRiDaDe* m_tours = nullptr; // owned by the main window
    HelpKeyFilter* m_helpKeys = nullptr;
    bool m_terminationRequested = false;
    bool m_ended = false;
};
