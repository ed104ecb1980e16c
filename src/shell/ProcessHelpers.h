#pragma once

#include <QString>

// Starts a program from a command line (program and arguments, quoted as a shell would, but
// never run through a shell), detached from this one. Answers its process id, 0 when it did
// not start. The new program chooses its own window state.
qint64 RunProgram(const QString& commandLine);

// Sleeps for the given milliseconds; 0 returns at once.
void Delay(int milliseconds);
