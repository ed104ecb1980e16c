#include "GeneratedContacts.h"
#include "BenchSupport.h"
#include "ContactGenerator.h"

#include "ContactTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace bench {

namespace {

int contactCount(const QStringList& arguments)
{
    return option(arguments, QStringLiteral("--contacts"), QStringLiteral("100000")).toInt();
}

QString dataDirectory(const QStringList& arguments)
{
    return option(arguments, QStringLiteral("--data"),
                  QDir::temp().filePath(
                      QStringLiteral("veltrano-bench-%1").arg(contactCount(arguments))));
}

const QString completeMarker = QStringLiteral("complete");

} // namespace

int runGenerator(const QStringList& arguments)
{
    const QString directory = dataDirectory(arguments);
    QDir().mkpath(directory);
    ContactTables tables(directory);
    tables.openContactTables();
    GeneratorOptions options;
    options.contacts = contactCount(arguments);
    generateContacts(tables, options, [](int done) {
        if (done % 10000 == 0)
            std::fprintf(stderr, "generated %d contacts\n", done);
    });
    tables.closeAll();
    QFile marker(QDir(directory).filePath(completeMarker));
    return marker.open(QIODevice::WriteOnly) ? 0 : 1;
}

QString generatedContacts(const QStringList& arguments)
{
    const QString directory = dataDirectory(arguments);
    if (QFileInfo::exists(QDir(directory).filePath(completeMarker)))
        return directory;
    QDir(directory).removeRecursively();
    std::fprintf(stderr, "generating %d contacts in %s\n", contactCount(arguments),
                 qPrintable(directory));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--generate"), QStringLiteral("--contacts"),
                 QString::number(contactCount(arguments)), QStringLiteral("--data"), directory});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return {};
    return directory;
}

} // namespace bench

namespace bench {

int runOverGeneratedContacts(int argc, char* argv[],
                             const std::function<int(const QString& directory)>& measure)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--generate")))
        return runGenerator(arguments);
    const QString directory = generatedContacts(arguments);
    return directory.isEmpty() ? 1 : measure(directory);
}

} // namespace bench
