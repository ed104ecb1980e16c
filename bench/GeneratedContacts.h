#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// The directory holding the generated contacts that "--contacts N" asks for ("--data DIR"
// overrides where). They are generated once, by a child process started with "--generate",
// so that the measuring process holds only what it measures. Empty on failure.
QString generatedContacts(const QStringList& arguments);

// The child's work: generate into the directory, answer the exit code.
int runGenerator(const QStringList& arguments);

} // namespace bench
