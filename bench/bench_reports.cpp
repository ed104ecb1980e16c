// The 4 x 7 photo sheet of every generated contact printed to PDF through the program's report
// path, against ImageMagick's montage laying the same pictures 4 x 7 with their names onto A4
// pages at 150 dpi in the same run, written as JPEG pages (Debian's ImageMagick policy does not
// let montage write PDF).
#include "BenchSupport.h"
#include "Clock.h"
#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactReport.h"
#include "ContactSearch.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "GeneratedContacts.h"
#include "ProgramState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// 280 is ten pages of 4 x 7 = 28 tiles each.
constexpr int TilesPerRun = 280; // ten pages to one montage process

// The highest resident memory seen while the work runs, sampled every 10 ms.
double peakRssMbDuring(const std::function<void()>& work)
{
    std::atomic<bool> done = false;
    // The peak starts at the memory in use before the work, so the result is never below that.
    std::atomic<double> peak = bench::rssMb();
    std::thread sampler([&] {
        while (!done) {
            // Only the sampler writes the peak until the join, so this read-then-store does not
            // race.
            peak = std::max(peak.load(), bench::rssMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    work();
    done = true;
    sampler.join();
    // One last sample after the join catches memory still held when the work ends.
    return std::max(peak.load(), bench::rssMb());
}

QStringList contactFields()
{
    QStringList names;
    for (const FieldDef& field : ContactTables::photosFields())
        names << field.name;
    return names;
}

// Each shown contact's picture as a file, and its name, in view order; a contact without a
// picture gets the blank tile.
struct Tiles {
    QStringList files;
    QStringList names;
};

Tiles writeTiles(ContactTables& tables, ContactSearch& search, const QString& directory)
{
    Tiles tiles;
    const QString blank = QDir(directory).filePath(QStringLiteral("blank.png"));
    QImage white(360, 270, QImage::Format_RGB32);
    white.fill(Qt::white);
    white.save(blank);
    Table& photos = tables.ClientDataSetPhotos;
    // Ordering by Ordem lets findKey place the contact table on each result's OrderPhotos.
    photos.setIndexFieldNames(ContactField::Ordem);
    for (const SearchResultEntry& entry : search.SearchResult()) {
        photos.findKey({entry.OrderPhotos});
        const QByteArray picture = photos.asBlob(ContactField::Picture);
        QString file = blank;
        if (!picture.isEmpty()) {
            // Picture files are named by the result's Order, and the stored bytes are written as
            // they are.
            file = QDir(directory).filePath(QStringLiteral("%1.jpg").arg(entry.Order));
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(picture);
        }
        tiles.files << file;
        // The name comes from the contact row that findKey positioned, so it matches the tile
        // added just before.
        tiles.names << photos.asString(ContactField::Name);
    }
    return tiles;
}

// montage over the tiles, ten pages at a time; answers the pages written, -1 on failure.
int montagePages(const Tiles& tiles, const QString& directory)
{
    // Each run takes up to 280 tiles, and run numbers the output file. With 600 tiles, runs 0, 1
    // and 2 get 280, 280 and 40 tiles.
    for (int first = 0, run = 0; first < tiles.files.size(); first += TilesPerRun, ++run) {
        QStringList arguments{QStringLiteral("-density"), QStringLiteral("150"),
                              QStringLiteral("-pointsize"), QStringLiteral("8")};
        for (int i = first; i < std::min<int>(first + TilesPerRun, tiles.files.size()); ++i)
            arguments << QStringLiteral("-label") << tiles.names[i] << tiles.files[i];
        // A4 at 150 dpi is 1240 x 1754 pixels: four cells of 310 across, seven of 250 down.
        arguments << QStringLiteral("-tile") << QStringLiteral("4x7") << QStringLiteral("-geometry")
                  << QStringLiteral("280x210+15+10") << QStringLiteral("-quality")
                  << QStringLiteral("85")
                  << QDir(directory).filePath(
                         QStringLiteral("page%1.jpg").arg(run, 4, 10, QLatin1Char('0')));
        QProcess montage;
        montage.start(QStringLiteral("montage"), arguments);
        // With -1, the wait has no time limit; it answers false when montage could not start or
        // run.
        if (!montage.waitForFinished(-1) || montage.exitCode() != 0) {
            std::fprintf(stderr, "montage failed: %s\n",
                         montage.readAllStandardError().constData());
            return -1;
        }
    }
    // The pages are counted from the files written, not from the runs, because one montage run
    // lays out up to ten pages.
    return int(QDir(directory).entryList({QStringLiteral("page*.jpg")}).size());
}

int measure(const QString& directory)
{
    // The set-up order kept here is: clear startup, install the lifecycle, open the tables,
    // rebuild the indexes, then go to the first membership row.
    ProgramState::StartupInProgress = false;
    SystemClock clock;
    int saveCounter = 0;
    ContactTables tables(directory);
    ContactSnapshots snapshots;
    ContactSearch search(snapshots);
    ContactLifecycle lifecycle(tables, snapshots, search, clock, saveCounter);
    lifecycle.install();
    tables.openContactTables();
    lifecycle.RebuildIndexes();
    tables.ClientDataSetNamesGroups.first();

    // Only the field names of the contact table are passed to the layout loader. A missing layout
    // comes back with the error text that is printed.
    const ReportLayoutLoad layout = loadReportLayout(
        QStringLiteral(REPORT_LAYOUTS "/ReportPhotoVeltrano4x7.rav"), contactFields());
    if (!layout.layout) {
        std::fprintf(stderr, "%s\n", qPrintable(layout.error));
        return 1;
    }
    QTemporaryDir work;
    ContactReport report(tables, search, lifecycle);
    report.rowPictureFile = QDir(work.path()).filePath(QStringLiteral("temp.bmp"));
    // An empty string from begin means the report is ready to draw.
    if (const QString error = report.begin(WhichToPrint::All); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double rssBefore = bench::rssMb();
    int pages = 0;
    double sheetMs = 0;
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("sheet.pdf"));
    // The timing runs inside the memory sampling, so the sampler thread is running during the
    // timed work.
    const double rssPeak = peakRssMbDuring([&] {
        sheetMs = bench::timeMs([&] {
            // The writer is destroyed inside the timed block, so finishing the PDF file is part of
            // the measured time.
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            pages = report.draw(*layout.layout, writer);
        });
    });
    report.end();

    const QString tileDirectory = QDir(work.path()).filePath(QStringLiteral("tiles"));
    const QString pageDirectory = QDir(work.path()).filePath(QStringLiteral("pages"));
    QDir().mkpath(tileDirectory);
    QDir().mkpath(pageDirectory);
    // The tiles are written after the report ends and outside any timing, so only montage itself
    // is measured against printing.
    const Tiles tiles = writeTiles(tables, search, tileDirectory);
    int montaged = 0;
    const double montageMs = bench::timeMs([&] { montaged = montagePages(tiles, pageDirectory); });
    if (montaged < 0)
        return 1;

    bench::report("contacts", search.ResultCount(), "rows");
    bench::report("rows_printed", report.rowsDrawn(), "rows");
    bench::report("pages", pages, "pages");
    bench::report("photo_sheet_pdf_ms", sheetMs, "ms");
    bench::report("pdf_mb", double(QFile(pdf).size()) / (1024 * 1024), "MB");
    bench::report("rss_before_mb", rssBefore, "MB");
    bench::report("rss_mb", rssPeak, "MB");
    bench::report("convert_montage_pages", montaged, "pages");
    bench::report("convert_montage_ms", montageMs, "ms");
    // Printing's time is shown as a share of montage's; for example, 2000 ms against 8000 ms
    // reports 25%.
    bench::report("sheet_vs_montage", 100 * sheetMs / montageMs, "%");
    // The sheet should hold ceil(contacts / 28) pages; for example, 100 contacts gives 127 / 28 =
    // 4. Every figure is reported even when this check fails.
    return pages == (search.ResultCount() + 27) / 28 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::useOffscreenPlatformWithoutDisplay();
    // A GUI application object is built here for the PDF and image work that follows.
    QGuiApplication app(argc, argv);
    return bench::runOverGeneratedContacts(
        argc, argv,
        {QStringLiteral("Prints the 4 x 7 photo sheet of the generated contacts to a PDF file, "
                        "against ImageMagick's\nmontage laying the same pictures 4 x 7 with their "
                        "names onto A4 JPEG pages at 150 dpi."),
         {},
         QStringLiteral("  contacts                        rows of the view\n"
                        "  rows_printed                    rows the sheet printed\n"
                        "  pages                           pages of the sheet\n"
                        "  photo_sheet_pdf_ms              printing the sheet to PDF\n"
                        "  pdf_mb                          size of the PDF file\n"
                        "  rss_before_mb                   resident memory before printing\n"
                        "  rss_mb                          highest resident memory while printing\n"
                        "  convert_montage_pages           JPEG pages montage wrote\n"
                        "  convert_montage_ms              montage over the same pictures\n"
                        "  sheet_vs_montage                printing's time as a share of montage's")},
        measure);
}
