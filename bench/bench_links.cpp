// Following the current contact's links to people, places and events as the user moves from
// contact to contact, against plain sqlite3 asking the link file for the same rows.
#include "BenchSupport.h"
#include "ContactTables.h"
#include "GeneratedContacts.h"
#include "PeopleLinks.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

constexpr int Items = 60;
constexpr int LinksPerContact = 3;
constexpr int Moves = 200;

// Every contact linked to three of sixty items, written once beside the generated contacts.
void makeLinks(ContactTables& tables)
{
    Table& people = tables.ClientDataSetPeople;
    Table& links = tables.ClientDataSetPhotosPeople;
    // Each batch brackets its appends, and each row is finished with post before the next append
    // starts.
    people.beginBatch();
    for (int item = 1; item <= Items; ++item) {
        people.append();
        people.setString(QStringLiteral("Name"), QStringLiteral("Item %1").arg(item));
        people.setString(QStringLiteral("Tipo"), QStringLiteral("People"));
        people.post();
    }
    people.endBatch();
    Table& photos = tables.ClientDataSetPhotos;
    links.beginBatch();
    // This loop walks every contact once and writes one link row for each contact and each k,
    // keyed by the contact's Ordem.
    for (photos.first(); !photos.eof(); photos.next()) {
        const qint64 ordem = photos.asInteger(QStringLiteral("Ordem"));
        for (int k = 0; k < LinksPerContact; ++k) {
            links.append();
            links.setInteger(QStringLiteral("OrderPhotos"), ordem);
            // The value always lands in 1..60. For example, with Ordem 5, k = 0 gives 35 % 60 + 1
            // = 36, k = 1 gives 48 + 1 = 49, and k = 2 gives 61 % 60 + 1 = 2.
            links.setInteger(QStringLiteral("OrderPeople"), 1 + (ordem * 7 + k * 13) % Items);
            links.post();
        }
    }
    links.endBatch();
}

// The contacts visited: spread over the whole table, the same every run.
std::vector<qint64> visitedContacts(Table& photos)
{
    std::vector<qint64> keys;
    for (photos.first(); !photos.eof(); photos.next())
        keys.push_back(photos.asInteger(QStringLiteral("Ordem")));
    std::vector<qint64> visited;
    for (int move = 0; move < Moves && !keys.empty(); ++move)
        visited.push_back(keys[(size_t(move) * 7919) % keys.size()]);
    return visited;
}

int measure(const QString& directory)
{
    const QString linkFile = QDir(directory).filePath(ContactTables::PhotosPeopleFile);
    // The check runs before the tables open, so the links are written only when the file was
    // absent at the start, and a later run over the same directory reuses them.
    const bool linksExisted = QFileInfo::exists(linkFile);
    ContactTables tables(directory);
    tables.openContactTables();
    tables.openPeopleTables();
    if (!linksExisted)
        makeLinks(tables);
    PeopleLinks peopleLinks(tables);
    peopleLinks.install();
    Table& photos = tables.ClientDataSetPhotos;
    const std::vector<qint64> visited = visitedContacts(photos);

    std::vector<double> following;
    qint64 shown = 0;
    for (const qint64 ordem : visited) {
        // Only the reopen of the link table is timed, not the move. The count after it is summed
        // so it can be checked against what sqlite3 finds for the same contacts.
        photos.findKey({ordem});
        following.push_back(bench::timeMs([&] { ReopenTable(tables.ClientDataSetPhotosPeople); }));
        shown += tables.ClientDataSetPhotosPeople.recordCount();
    }

    sqlite3* db = nullptr;
    sqlite3_open_v2(linkFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // One statement is prepared once and rebound for each contact.
    sqlite3_prepare_v2(db, R"(SELECT "OrderPeople", "Comments" FROM data WHERE "OrderPhotos" = ?)",
                       -1, &stmt, nullptr);
    std::vector<double> reference;
    qint64 found = 0;
    for (const qint64 ordem : visited) {
        reference.push_back(bench::timeMs([&] {
            sqlite3_bind_int64(stmt, 1, ordem);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                ++found;
            // Resetting lets the next move run the same statement again, and the next bind
            // replaces the key.
            sqlite3_reset(stmt);
        }));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The zero test keeps a run where both sides found nothing from passing as a match.
    if (shown != found || found == 0) {
        std::fprintf(stderr, "the link table showed %lld links, sqlite3 found %lld\n",
                     static_cast<long long>(shown), static_cast<long long>(found));
        return 1;
    }
    // The row count is worked out as contacts times three rather than counted.
    bench::report("links", double(photos.recordCount()) * LinksPerContact, "rows");
    bench::report("follow_contact_links_ms", bench::median(following), "ms");
    bench::report("follow_contact_links_ms_p95", bench::percentile(following, 0.95), "ms");
    bench::report("sqlite_contact_links_ms", bench::median(reference), "ms");
    // A value above 1 means following the links was slower than sqlite3.
    bench::report("follow_vs_sqlite", bench::median(following) / bench::median(reference), "x");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runOverGeneratedContacts(
        argc, argv,
        {QStringLiteral("Moves from contact to contact and measures how long the link table takes "
                        "to show\nthe new contact's links (three per contact, written beside the "
                        "generated contacts\nthe first time), against plain sqlite3 asking the "
                        "link file for the same rows."),
         {},
         QStringLiteral("  links                           rows of the link table\n"
                        "  follow_contact_links_ms         showing a contact's links (median)\n"
                        "  follow_contact_links_ms_p95     the same, 95th percentile\n"
                        "  sqlite_contact_links_ms         sqlite3 selecting them (median)\n"
                        "  follow_vs_sqlite                following against sqlite3")},
        measure);
}
