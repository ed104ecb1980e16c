/*
 * Starts a detached program from a split command line and offers a blocking sleep; neither
 * function keeps state between calls.
 */
#include "ProcessHelpers.h"

#include <QProcess>
#include <QThread>

qint64 RunProgram(const QString& commandLine)
{
    // splitCommand applies shell-style quoting only, and a blank command line yields no words, so
    // nothing starts and 0 comes back.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return 0;
    QProcess process;
    process.setProgram(arguments.takeFirst());
    process.setArguments(arguments);
    qint64 id = 0;
    // The id is filled only when the start succeeds; a failed start answers 0.
    return process.startDetached(&id) ? id : 0;
}

void Delay(int milliseconds)
{
    // Negative values are treated like 0, so no sleep happens.
    if (milliseconds > 0)
        QThread::msleep(milliseconds);
}
