/*
 * Starts the program as a single instance. It sets the application's identity, exits if
 * CheckPrevious reports an earlier instance, makes sure the data directory exists, and then drives
 * ContactsVeltrano through start-up, the splash, the main window and the event loop. Termination
 * signals and activation requests are routed to the program object.
 */
#include "ContactsVeltrano.h"

#include "Clock.h"
#include "GuardedApplication.h"
#include "GuiPrompter.h"
#include "InstanceGuard.h"
#include "TerminationSignals.h"

#include <QIcon>

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the program ends when its main window closes
    // The desktop matches the windows to the menu entry and shows the program's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrano-contact-manager"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/veltrano-contact-manager.svg")));
    InstanceGuard guard(QCoreApplication::applicationFilePath());
    // When CheckPrevious answers true, the program exits with 0 before creating the data directory
    // or opening any table.
    if (guard.CheckPrevious())
        return 0;
    ContactsVeltrano::ensureDataDirectory();

    GuiPrompter prompter;
    SystemClock clock;
    ContactsVeltrano program(prompter, clock);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &program,
                     &ContactsVeltrano::terminate);
    QObject::connect(&guard, &InstanceGuard::activationRequested, &program,
                     &ContactsVeltrano::activate);
    // Returning here still destroys the program object, whose destructor ends the process in an
    // orderly way.
    if (!program.startUp())
        return 1;
    program.waitForSplash();
    // After a termination during the splash the main window is never shown; exec then closes it
    // without running the loop.
    if (!program.terminationRequested())
        program.showMainWindow();
    return program.exec();
}
