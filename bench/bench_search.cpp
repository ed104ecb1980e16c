// Searching as the user types over generated contacts, against the same criteria asked of
// SQLite as one LIKE query over the same table files.
#include "BenchSupport.h"
#include "GeneratedContacts.h"

#include "ContactSearch.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "ProgramState.h"

#include <QDir>
#include <sqlite3.h>

namespace {

struct Keystroke {
    SearchCriteria criteria;
    QString where; // the same criteria for SQLite
};

std::vector<Keystroke> typedCriteria()
{
    std::vector<Keystroke> keystrokes;
    const auto likeText = [](const QString& text) {
        QString quoted = text;
        return QStringLiteral("'%") + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) +
               QStringLiteral("%'");
    };
    for (const QString& word : {QStringLiteral("mart"), QStringLiteral("silv"), QStringLiteral("ferr"),
                               QStringLiteral("ana ")}) {
        for (int length = 1; length <= 4; ++length) {
            Keystroke k;
            k.criteria.searchView = true;
            k.criteria.name = word.left(length);
            k.where = QStringLiteral("c.\"Name\" LIKE ") + likeText(k.criteria.name);
            keystrokes.push_back(k);
        }
    }
    Keystroke phone;
    phone.criteria.searchView = true;
    phone.criteria.phone = QStringLiteral("91 5");
    phone.where = QStringLiteral("(ifnull(c.\"PhoneHome\", '') || '   ' || ifnull(c.\"PhoneWork\", '') "
                                 "|| '   ' || ifnull(c.\"PhoneMobile\", '') || '   ' || "
                                 "ifnull(c.\"PhoneIP\", '')) LIKE '%91 5%'");
    keystrokes.push_back(phone);
    Keystroke three;
    three.criteria.searchView = true;
    three.criteria.name = QStringLiteral("an");
    three.criteria.city = QStringLiteral("lis");
    three.criteria.photos = SearchCriteria::PhotoMode::WithPhotos;
    three.where = QStringLiteral("c.\"Name\" LIKE '%an%' AND c.\"City\" LIKE '%lis%' AND "
                                 "c.\"Thumbnail\" > 0");
    keystrokes.push_back(three);
    return keystrokes;
}

// Each contact once, through its first membership row, as the search shows them.
int sqliteSearch(sqlite3* db, const QString& where)
{
    const QString sql = QStringLiteral("SELECT MIN(n.\"Order\"), n.\"OrderPhotos\" FROM data n "
                                       "JOIN photos.data c ON c.\"Ordem\" = n.\"OrderPhotos\" "
                                       "WHERE %1 GROUP BY n.\"OrderPhotos\" ORDER BY 1")
                            .arg(where);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

int measure(const QString& directory)
{

    ContactTables tables(directory);
    ContactSnapshots snapshots;
    ContactSearch search(snapshots);
    tables.ClientDataSetNamesGroups.setOnFilterRecord(
        [&search](Table& row) { return search.AcceptRow(row); });
    tables.openContactTables();
    ProgramState::StartupInProgress = false;
    std::vector<double> rebuilds, snapshotsOnly, indexOnly;
    for (int run = 0; run < 3; ++run) {
        double snapshotMs = 0, indexMs = 0;
        rebuilds.push_back(bench::timeMs([&] {
            snapshotMs = bench::timeMs([&] { search.RebuildSnapshots(tables.ClientDataSetPhotos); });
            indexMs = bench::timeMs(
                [&] { search.BuildSearchIndex(tables.ClientDataSetNamesGroups); });
            search.RunSearch(SearchCriteria());
        }));
        snapshotsOnly.push_back(snapshotMs);
        indexOnly.push_back(indexMs);
    }

    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(directory).filePath(ContactTables::NamesGroupsFile).toUtf8().constData(),
                    &db, SQLITE_OPEN_READONLY, nullptr);
    const QString attach = QStringLiteral("ATTACH '%1' AS photos")
                               .arg(QDir(directory).filePath(ContactTables::PhotosFile));
    sqlite3_exec(db, attach.toUtf8().constData(), nullptr, nullptr, nullptr);

    std::vector<double> ours, reference;
    for (int round = 0; round < 5; ++round) {
        for (const Keystroke& k : typedCriteria()) {
            int found = 0, expected = 0;
            ours.push_back(bench::timeMs([&] {
                search.RunSearch(k.criteria);
                found = search.ResultCount();
            }));
            reference.push_back(bench::timeMs([&] { expected = sqliteSearch(db, k.where); }));
            if (found != expected) {
                std::fprintf(stderr, "results differ for %s: %d against %d\n", qPrintable(k.where),
                             found, expected);
                return 1;
            }
        }
    }
    sqlite3_close(db);

    bench::report("search_keystroke_ms_median", bench::median(ours), "ms");
    bench::report("search_keystroke_ms_p95", bench::percentile(ours, 0.95), "ms");
    bench::report("sqlite_like_ms_median", bench::median(reference), "ms");
    bench::report("keystroke_vs_reference", bench::median(ours) / bench::median(reference), "x");
    bench::report("rebuild_indexes_ms", bench::median(rebuilds), "ms");
    bench::report("of_which_snapshots_ms", bench::median(snapshotsOnly), "ms");
    bench::report("of_which_search_index_ms", bench::median(indexOnly), "ms");
    bench::report("rss_mb", bench::rssMb(), "MB");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runOverGeneratedContacts(
        argc, argv,
        {QStringLiteral("Searches as the user types over generated contacts, against the same "
                        "criteria\nasked of SQLite as one LIKE query."),
         {},
         QStringLiteral("  search_keystroke_ms_median, search_keystroke_ms_p95   one keystroke's search\n"
                        "  sqlite_like_ms_median           the same criteria as a LIKE query\n"
                        "  keystroke_vs_reference          the keystroke against the query\n"
                        "  rebuild_indexes_ms              rebuilding the indexes, of which\n"
                        "  of_which_snapshots_ms           the contact snapshot and\n"
                        "  of_which_search_index_ms        the search index\n"
                        "  rss_mb                          resident memory at the end")},
        measure);
}
