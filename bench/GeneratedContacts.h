#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace bench {

// The directory holding the generated contacts that "--contacts N" asks for ("--data DIR"
// overrides where). They are generated once, by a child process started with "--generate",
// so that the measuring process holds only what it measures. Empty on failure.
QString generatedContacts(const QStringList& arguments);

// The child's work: generate into the directory, answer the exit code.
int runGenerator(const QStringList& arguments);

// A benchmark's main over generated contacts: runs the generator when this process is the
// child, else measures over the contacts' directory and answers the exit code.
int runOverGeneratedContacts(int argc, char* argv[],
                             const std::function<int(const QString& directory)>& measure);

} // namespace bench
