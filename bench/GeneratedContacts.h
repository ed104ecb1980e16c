#pragma once

#include "BenchSupport.h"

#include <QString>
#include <functional>

namespace bench {

// Where the generated contacts that "--contacts N" asks for live ("--data DIR" overrides
// where), and how many there are.
struct GeneratedContactsPlace {
    int contacts = 0;
    int pictureEvery = 2; // "--picture-every K": every K-th contact has a picture
    QString directory;
};

// The directory holding the generated contacts. They are generated once, by a child process
// started with "--generate", so that the measuring process holds only what it measures.
// Empty on failure.
QString generatedContacts(const GeneratedContactsPlace& place);

// The child's work: generate into the directory, answer the exit code.
int runGenerator(const GeneratedContactsPlace& place);

// A benchmark's main over generated contacts: reads the command line (the usage gains the
// generator's flags), runs the generator when this process is the child, else measures over
// the contacts' directory and answers the exit code.
int runOverGeneratedContacts(int argc, char* argv[], Usage usage,
                             const std::function<int(const QString& directory)>& measure);

} // namespace bench
