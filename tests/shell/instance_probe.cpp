// A stand-in program for the single-instance tests: registers itself, reports "running",
// reports "activated" each time a later start asks it to come to the front, and ends when its
// standard input closes. A refused start reports "refused" and exits with code 3.
#include "InstanceGuard.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InstanceGuard guard(QCoreApplication::applicationFilePath());
    if (guard.CheckPrevious()) {
        std::puts("refused");
        return 3;
    }
    QObject::connect(&guard, &InstanceGuard::activationRequested, [] {
        std::puts("activated");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    std::puts("running");
    std::fflush(stdout);
    return app.exec();
}
