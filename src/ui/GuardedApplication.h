#pragma once

#include <QApplication>
#include <QStringList>
#include <functional>

class Prompter;

// The application object. An error that escapes an event handler does not end the program:
// it is logged, shown to the user, and the event loop goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    // Where escaped errors are shown; without a prompter they are only logged. Does nothing
    // when the running application is not a GuardedApplication.
    static void setPrompter(Prompter* prompter);
    // What else is wrong once an escaped error is shown (the OpenGL errors still pending):
    // each text follows in a box of its own.
    static void setPendingErrors(std::function<QStringList()> pendingErrors);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& detail);

    Prompter* m_prompter = nullptr;
    std::function<QStringList()> m_pendingErrors;
};
