// Searching as the user types over generated contacts, against the same criteria asked of
// SQLite over the same table files: as one LIKE query, and through an FTS5 trigram index.
#include "BenchSupport.h"
#include "GeneratedContacts.h"

#include "ContactSearch.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "ProgramState.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// What the user has typed so far, as the Search page hands it over and as SQLite is asked it.
struct Keystroke {
    QString name, phone, city;
    bool withPhotos = false;

    SearchCriteria criteria() const
    {
        SearchCriteria c;
        c.searchView = true;
        c.name = name;
        c.phone = phone;
        c.city = city;
        if (withPhotos)
            c.photos = SearchCriteria::PhotoMode::WithPhotos;
        return c;
    }
    // The conditions over the columns holding each text and whether the contact has a picture.
    // Texts of fewer than three characters go to SQLite's plain LIKE when `scanShortTexts`: a
    // trigram index cannot answer them and scans anyway, and SQLite 3.40 crashes when one such
    // pattern meets a second condition on the index.
    QString where(const QString& nameColumn, const QString& phonesColumn, const QString& cityColumn,
                  const QString& pictured, bool scanShortTexts = false) const
    {
        QStringList conditions;
        const auto like = [&](const QString& column, QString text) {
            const QString scanned =
                scanShortTexts && text.size() < 3 ? QStringLiteral("+") : QString();
            if (!text.isEmpty())
                conditions << scanned + column + QStringLiteral(" LIKE '%") +
                                  text.replace(QLatin1Char('\''), QStringLiteral("''")) +
                                  QStringLiteral("%'");
        };
        like(nameColumn, name);
        like(phonesColumn, phone);
        like(cityColumn, city);
        if (withPhotos)
            conditions << pictured;
        return conditions.join(QStringLiteral(" AND "));
    }
};

std::vector<Keystroke> typedCriteria()
{
    std::vector<Keystroke> keystrokes;
    for (const QString& word : {QStringLiteral("mart"), QStringLiteral("silv"), QStringLiteral("ferr"),
                               QStringLiteral("ana ")}) {
        for (int length = 1; length <= 4; ++length) {
            Keystroke k;
            k.name = word.left(length);
            keystrokes.push_back(k);
        }
    }
    Keystroke phone;
    phone.phone = QStringLiteral("91 5");
    keystrokes.push_back(phone);
    Keystroke three;
    three.name = QStringLiteral("an");
    three.city = QStringLiteral("lis");
    three.withPhotos = true;
    keystrokes.push_back(three);
    return keystrokes;
}

// The four phones as the search joins them.
const QString joinedPhones = QStringLiteral(
    "(ifnull(c.\"PhoneHome\", '') || '   ' || ifnull(c.\"PhoneWork\", '') || '   ' || "
    "ifnull(c.\"PhoneMobile\", '') || '   ' || ifnull(c.\"PhoneIP\", ''))");

// Runs the query and answers how many rows it gave.
int rowsOf(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db), qPrintable(sql));
        return -1;
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

bool execute(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", error, qPrintable(sql));
    sqlite3_free(error);
    return false;
}

// The membership table with the contact table attached, as the program's files hold them;
// writable only for attaching the reference's own index file.
sqlite3* openContactFiles(const QString& directory)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(directory).filePath(ContactTables::NamesGroupsFile).toUtf8().constData(),
                    &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    execute(db, QStringLiteral("ATTACH '%1' AS photos")
                    .arg(QDir(directory).filePath(ContactTables::PhotosFile)));
    return db;
}

// Each contact once, through its first membership row, as the search shows them: a LIKE scan
// over the contact table.
int likeSearch(sqlite3* db, const Keystroke& k)
{
    return rowsOf(db, QStringLiteral("SELECT MIN(n.\"Order\"), n.\"OrderPhotos\" FROM data n "
                                     "JOIN photos.data c ON c.\"Ordem\" = n.\"OrderPhotos\" "
                                     "WHERE %1 GROUP BY n.\"OrderPhotos\" ORDER BY 1")
                          .arg(k.where(QStringLiteral("c.\"Name\""), joinedPhones,
                                       QStringLiteral("c.\"City\""),
                                       QStringLiteral("c.\"Thumbnail\" > 0"))));
}

// A text index built the way SQLite offers one: FTS5 with its trigram tokenizer over the names,
// phones and cities (its LIKE goes through the index from three characters on and scans below
// that), beside the membership rows indexed by contact.
bool buildTrigramIndex(sqlite3* db, const QString& file)
{
    return execute(db, QStringLiteral("ATTACH '%1' AS text").arg(file)) &&
           execute(db, QStringLiteral("CREATE VIRTUAL TABLE text.names USING fts5(Name, Phones, "
                                      "City, Pictured UNINDEXED, tokenize = 'trigram')")) &&
           execute(db, QStringLiteral("INSERT INTO text.names (rowid, Name, Phones, City, Pictured) "
                                      "SELECT c.\"Ordem\", c.\"Name\", %1, c.\"City\", "
                                      "c.\"Thumbnail\" > 0 FROM photos.data c")
                               .arg(joinedPhones)) &&
           execute(db, QStringLiteral("CREATE TABLE text.members (contact INTEGER, row INTEGER)")) &&
           execute(db, QStringLiteral("INSERT INTO text.members SELECT \"OrderPhotos\", "
                                      "\"Order\" FROM data")) &&
           execute(db, QStringLiteral("CREATE INDEX text.members_by_contact ON members (contact, row)"));
}

int trigramSearch(sqlite3* db, const Keystroke& k)
{
    return rowsOf(db, QStringLiteral("SELECT MIN(m.row), m.contact FROM text.names f "
                                     "CROSS JOIN text.members m ON m.contact = f.rowid "
                                     "WHERE %1 GROUP BY m.contact ORDER BY 1")
                          .arg(k.where(QStringLiteral("f.Name"), QStringLiteral("f.Phones"),
                                       QStringLiteral("f.City"), QStringLiteral("f.Pictured"),
                                       true)));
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

    sqlite3* db = openContactFiles(directory);
    QTemporaryDir work;
    double trigramBuild = 0;
    bool built = false;
    trigramBuild = bench::timeMs(
        [&] { built = buildTrigramIndex(db, QDir(work.path()).filePath(QStringLiteral("text.db"))); });
    if (!built)
        return 1;

    std::vector<double> ours, like, trigram;
    for (int round = 0; round < 5; ++round) {
        for (const Keystroke& k : typedCriteria()) {
            int found = 0, byLike = 0, byTrigram = 0;
            ours.push_back(bench::timeMs([&] {
                search.RunSearch(k.criteria());
                found = search.ResultCount();
            }));
            like.push_back(bench::timeMs([&] { byLike = likeSearch(db, k); }));
            trigram.push_back(bench::timeMs([&] { byTrigram = trigramSearch(db, k); }));
            if (found != byLike || found != byTrigram) {
                std::fprintf(stderr, "results differ for %s: %d, LIKE %d, trigram index %d\n",
                             qPrintable(k.where("Name", "Phones", "City", "Pictured")), found,
                             byLike, byTrigram);
                return 1;
            }
        }
    }
    sqlite3_close(db);

    bench::report("search_keystroke_ms_median", bench::median(ours), "ms");
    bench::report("search_keystroke_ms_p95", bench::percentile(ours, 0.95), "ms");
    bench::report("sqlite_like_ms_median", bench::median(like), "ms");
    bench::report("sqlite_fts5_trigram_ms_median", bench::median(trigram), "ms");
    bench::report("sqlite_fts5_trigram_ms_p95", bench::percentile(trigram, 0.95), "ms");
    bench::report("keystroke_vs_fts5_trigram", bench::median(ours) / bench::median(trigram), "x");
    bench::report("fts5_trigram_build_ms", trigramBuild, "ms");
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
                        "criteria\nasked of SQLite as one LIKE query and through an FTS5 trigram "
                        "index."),
         {},
         QStringLiteral("  search_keystroke_ms_median, search_keystroke_ms_p95   one keystroke's search\n"
                        "  sqlite_like_ms_median           the same criteria as a LIKE query\n"
                        "  sqlite_fts5_trigram_ms_median, _p95   through an FTS5 trigram index\n"
                        "  keystroke_vs_fts5_trigram       the keystroke against the index\n"
                        "  fts5_trigram_build_ms           building that index\n"
                        "  rebuild_indexes_ms              rebuilding the indexes, of which\n"
                        "  of_which_snapshots_ms           the contact snapshot and\n"
                        "  of_which_search_index_ms        the search index\n"
                        "  rss_mb                          resident memory at the end")},
        measure);
}
