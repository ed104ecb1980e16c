// Opening the contact tables and rebuilding the contact snapshot over generated contacts,
// against plain sqlite3 reading the same non-picture columns of the same files.
#include "BenchSupport.h"
#include "ContactGenerator.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <sqlite3.h>

namespace {

int generate(const QString& directory, int contacts)
{
    QDir().mkpath(directory);
    ContactTables tables(directory);
    tables.openContactTables();
    GeneratorOptions options;
    options.contacts = contacts;
    generateContacts(tables, options, [](int done) {
        if (done % 10000 == 0)
            std::fprintf(stderr, "generated %d contacts\n", done);
    });
    tables.closeAll();
    QFile marker(QDir(directory).filePath(QStringLiteral("complete")));
    return marker.open(QIODevice::WriteOnly) ? 0 : 1;
}

// Every scalar column of every row, as plain sqlite3 hands them out.
qint64 selectAll(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &stmt, nullptr);
    qint64 checksum = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: checksum += sqlite3_column_int64(stmt, c); break;
            case SQLITE_FLOAT: checksum += qint64(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT:
                sqlite3_column_text16(stmt, c);
                checksum += sqlite3_column_bytes16(stmt, c);
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return checksum;
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const int contacts = bench::option(arguments, "--contacts", "100000").toInt();
    const QString directory = bench::option(
        arguments, "--data", QDir::temp().filePath(QStringLiteral("veltrano-bench-%1").arg(contacts)));

    QCoreApplication app(argc, argv);
    if (arguments.contains("--generate"))
        return generate(directory, contacts);
    if (!QFileInfo::exists(QDir(directory).filePath(QStringLiteral("complete")))) {
        // Generated in a child so that this process's memory holds only what is measured.
        QDir(directory).removeRecursively();
        std::fprintf(stderr, "generating %d contacts in %s\n", contacts, qPrintable(directory));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--generate", "--contacts", QString::number(contacts), "--data", directory});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    const QDir dir(directory);
    const QString photosFile = dir.filePath(ContactTables::PhotosFile);
    const QString groupsFile = dir.filePath(ContactTables::NamesGroupsFile);

    std::vector<double> reference, opening, rebuilding;
    double rss = 0;
    int contactRows = 0, membershipRows = 0;
    for (int run = 0; run < 3; ++run) {
        qint64 checksum = 0;
        reference.push_back(bench::timeMs([&] {
            checksum += selectAll(photosFile);
            checksum += selectAll(groupsFile);
        }));
        if (checksum == 0)
            return 1;

        auto tables = std::make_unique<ContactTables>(directory);
        ContactSnapshots snapshots;
        opening.push_back(bench::timeMs([&] { tables->openContactTables(); }));
        rebuilding.push_back(
            bench::timeMs([&] { snapshots.RebuildSnapshots(tables->ClientDataSetPhotos); }));
        if (run == 0)
            rss = bench::rssMb(); // what a start-up of the program holds
        contactRows = tables->ClientDataSetPhotos.recordCount();
        membershipRows = tables->ClientDataSetNamesGroups.recordCount();
        if (snapshots.contactSnapshotIndex.count() != contactRows)
            return 1;
    }
    bench::report("contacts", contactRows, "rows");
    bench::report("memberships", membershipRows, "rows");
    bench::report("open_tables_ms", bench::median(opening), "ms");
    bench::report("rebuild_snapshots_ms", bench::median(rebuilding), "ms");
    bench::report("rss_mb", rss, "MB");
    bench::report("sqlite_select_all_ms", bench::median(reference), "ms");
    bench::report("open_rebuild_vs_reference",
                  (bench::median(opening) + bench::median(rebuilding)) / bench::median(reference),
                  "x");
    return 0;
}
