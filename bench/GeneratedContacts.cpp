/*
 * Finds or makes a directory of generated contacts for a benchmark, then hands it to the
 * benchmark's measuring function. placeOf turns the command line into a place. generatedContacts
 * reuses that directory only when its completion marker exists; otherwise it wipes the directory
 * and reruns this same executable with --generate. That child runs runGenerator, which fills the
 * tables, closes them and only then writes the marker, so an interrupted or failed generation
 * leaves no marker and is redone from scratch on the next run.
 */
#include "GeneratedContacts.h"
#include "ContactGenerator.h"

#include "ContactTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <optional>

namespace bench {

namespace {

const QString completeMarker = QStringLiteral("complete");

// The flags every benchmark over generated contacts takes.
QList<Flag> generatorFlags()
{
    // The data flag has no default, so placeOf derives a directory when it is absent; generate
    // takes no value and is what generatedContacts passes to its child.
    return {{QStringLiteral("contacts"), QStringLiteral("N"),
             QStringLiteral("how many contacts to generate and measure over"),
             QStringLiteral("100000")},
            {QStringLiteral("picture-every"), QStringLiteral("K"),
             QStringLiteral("every K-th contact has a picture (0: none); a picture and its icon "
                            "take about 18 KB of table file"),
             QStringLiteral("2")},
            {QStringLiteral("data"), QStringLiteral("DIR"),
             QStringLiteral("where the contacts are kept (default: the temporary directory's "
                            "veltrano-bench-N)"),
             {}},
            {QStringLiteral("generate"), {}, QStringLiteral("the generating child's own flag"),
             {}, true}};
}

GeneratedContactsPlace placeOf(const CommandLine& commandLine)
{
    GeneratedContactsPlace place{commandLine.number(QStringLiteral("contacts")),
                                 commandLine.number(QStringLiteral("picture-every")),
                                 commandLine.value(QStringLiteral("data"))};
    // Without --data the directory is named after what it holds, so runs asking for different
    // contacts don't share one: 100000 contacts with the default picture-every of 2 give a name
    // ending in -100000, while picture-every 0 appends -pictures-every-0.
    if (place.directory.isEmpty()) {
        QString name = QStringLiteral("veltrano-bench-%1").arg(place.contacts);
        if (place.pictureEvery != 2)
            name += QStringLiteral("-pictures-every-%1").arg(place.pictureEvery);
        place.directory = QDir::temp().filePath(name);
    }
    return place;
}

} // namespace

int runGenerator(const GeneratedContactsPlace& place)
{
    QDir().mkpath(place.directory);
    ContactTables tables(place.directory);
    tables.openContactTables();
    GeneratorOptions options;
    options.contacts = place.contacts;
    options.pictureEvery = place.pictureEvery;
    // Progress goes to stderr, which the parent forwards, only when the reported count is a
    // multiple of 10000.
    generateContacts(tables, options, [](int done) {
        if (done % 10000 == 0)
            std::fprintf(stderr, "generated %d contacts\n", done);
    });
    // The marker is created after closeAll, so it exists only once the tables are closed; if it
    // can't be created the child exits with 1.
    tables.closeAll();
    QFile marker(QDir(place.directory).filePath(completeMarker));
    return marker.open(QIODevice::WriteOnly) ? 0 : 1;
}

QString generatedContacts(const GeneratedContactsPlace& place)
{
    if (QFileInfo::exists(QDir(place.directory).filePath(completeMarker)))
        return place.directory;
    // Without the marker, whatever is there is treated as a broken generation and removed before
    // regenerating.
    QDir(place.directory).removeRecursively();
    std::fprintf(stderr, "generating %d contacts in %s\n", place.contacts,
                 qPrintable(place.directory));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child is this same executable, given explicit values so that it resolves exactly the
    // place the parent derived, directory included.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--generate"), QStringLiteral("--contacts"),
                 QString::number(place.contacts), QStringLiteral("--picture-every"),
                 QString::number(place.pictureEvery), QStringLiteral("--data"), place.directory});
    // Waits with no time limit; a crash or a nonzero exit yields the empty string that
    // runOverGeneratedContacts turns into exit code 1.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return {};
    return place.directory;
}

int runOverGeneratedContacts(int argc, char* argv[], Usage usage,
                             const std::function<int(const QString& directory)>& measure)
{
    useOffscreenPlatformWithoutDisplay();
    // A benchmark that draws text has made its own application object already.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    usage.flags = generatorFlags() + usage.flags;
    CommandLine commandLine(std::move(usage));
    if (const auto exitCode = commandLine.read(QCoreApplication::arguments()))
        return *exitCode;
    const GeneratedContactsPlace place = placeOf(commandLine);
    if (commandLine.isSet(QStringLiteral("generate")))
        return runGenerator(place);
    const QString directory = generatedContacts(place);
    return directory.isEmpty() ? 1 : measure(directory);
}

} // namespace bench
