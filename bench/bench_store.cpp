// Opening the contact tables and rebuilding the contact snapshot over generated contacts,
// against plain sqlite3 reading the same non-picture columns of the same files.
#include "BenchSupport.h"
#include "GeneratedContacts.h"
#include "SqliteReading.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"

#include <QDir>

namespace {

// Each of three runs times sqlite3 reading every row of both table files as the reference, then
// opens fresh contact tables and rebuilds the snapshot, timing each step on its own. The function
// returns 1 as soon as a run reads nothing or the snapshot disagrees with the table.
int measure(const QString& directory)
{
    const QDir dir(directory);
    const QString photosFile = dir.filePath(ContactTables::PhotosFile);
    const QString groupsFile = dir.filePath(ContactTables::NamesGroupsFile);

    // Each vector gets one entry per run, so every median is taken over three values.
    std::vector<double> reference, opening, rebuilding;
    double rss = 0;
    int contactRows = 0, membershipRows = 0;
    for (int run = 0; run < 3; ++run) {
        // If the two reads together sum to zero, nothing was read, and the whole measurement fails
        // rather than report a meaningless reference.
        qint64 checksum = 0;
        reference.push_back(bench::timeMs([&] {
            checksum += bench::selectAll(photosFile);
            checksum += bench::selectAll(groupsFile);
        }));
        if (checksum == 0)
            return 1;

        // The tables are created anew inside the loop and destroyed at its end, so every run times
        // opening from scratch rather than reusing what an earlier run loaded.
        auto tables = std::make_unique<ContactTables>(directory);
        ContactSnapshots snapshots;
        opening.push_back(bench::timeMs([&] { tables->openContactTables(); }));
        rebuilding.push_back(
            bench::timeMs([&] { snapshots.RebuildSnapshots(tables->ClientDataSetPhotos); }));
        // Only the first run sets the memory figure.
        if (run == 0)
            rss = bench::rssMb(); // what a start-up of the program holds
        contactRows = tables->ClientDataSetPhotos.recordCount();
        membershipRows = tables->ClientDataSetNamesGroups.recordCount();
        // The snapshot index must hold exactly one entry per contact row.
        if (snapshots.contactSnapshotIndex.count() != contactRows)
            return 1;
    }
    bench::report("contacts", contactRows, "rows");
    bench::report("memberships", membershipRows, "rows");
    bench::report("open_tables_ms", bench::median(opening), "ms");
    bench::report("rebuild_snapshots_ms", bench::median(rebuilding), "ms");
    bench::report("rss_mb", rss, "MB");
    bench::report("sqlite_select_all_ms", bench::median(reference), "ms");
    // The ratio adds the two medians before dividing, e.g. opening 40 ms plus rebuilding 60 ms
    // against a 50 ms reference gives 2.0.
    bench::report("open_rebuild_vs_reference",
                  (bench::median(opening) + bench::median(rebuilding)) / bench::median(reference),
                  "x");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runOverGeneratedContacts(
        argc, argv,
        {QStringLiteral("Opens the contact tables and rebuilds the contact snapshot over generated "
                        "contacts,\nagainst plain sqlite3 reading the same files."),
         {},
         QStringLiteral("  contacts, memberships           rows of the two tables\n"
                        "  open_tables_ms                  opening the contact tables (median)\n"
                        "  rebuild_snapshots_ms            rebuilding the contact snapshot (median)\n"
                        "  rss_mb                          resident memory after the first run\n"
                        "  sqlite_select_all_ms            sqlite3 reading every row (median)\n"
                        "  open_rebuild_vs_reference       opening and rebuilding against sqlite3")},
        measure);
}
