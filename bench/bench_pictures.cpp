// Bulk picture import over generated photos (large camera pictures and smaller ones), against
// libvips's vipsthumbnail making 640 × 640 thumbnails of the same files in the same run.
#include "BenchSupport.h"
#include "BulkPictureImport.h"
#include "ContactTables.h"
#include "PictureImport.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// A photo-like picture: smooth shading with fine detail, different for every seed.
QImage photo(const QSize& size, quint32 seed)
{
    // The generator is seeded with the picture's index, so every run writes the same photos, and a
    // and b each fall in 1..8 because the upper bound is exclusive.
    QRandomGenerator random(seed);
    const int a = random.bounded(1, 9);
    const int b = random.bounded(1, 9);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The detail term stays in 0..31 and is added to the red and green ramps.
            const int detail = ((x * a) ^ (y * b)) & 31;
            // Red rises from 0 to just under 200 across the width, plus the detail, masked to
            // 0..255. For a width of 4000 and x = 2000 it is 100 + detail. Blue wraps every 256
            // steps of x + y + seed.
            line[x] = qRgb((x * 200 / size.width() + detail) & 255,
                           (y * 200 / size.height() + detail) & 255, (x + y + seed) & 255);
        }
    }
    return picture;
}

QStringList generatePhotos(const QString& directory, int count, const QSize& size,
                           const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // The index is zero-padded to three digits (large_007.jpg), and the prefix keeps the large
        // and small sets apart even though both count from 0.
        const QString name =
            QStringLiteral("%1_%2.jpg").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
        QImageWriter writer(QDir(directory).filePath(name), "jpeg");
        writer.setQuality(90);
        writer.write(photo(size, quint32(i)));
        names << name;
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    // This is called before the application object is built, because Qt picks its platform at
    // construction.
    bench::useOffscreenPlatformWithoutDisplay();
    QGuiApplication app(argc, argv);
    bench::CommandLine commandLine(
        {QStringLiteral("Imports generated photos in bulk, against vipsthumbnail making 640 x 640 "
                        "thumbnails\nof the same files."),
         {{QStringLiteral("large"), QStringLiteral("N"),
           QStringLiteral("how many 4000 x 3000 photos"), QStringLiteral("100")},
          {QStringLiteral("small"), QStringLiteral("N"),
           QStringLiteral("how many 1600 x 1200 photos"), QStringLiteral("100")},
          {QStringLiteral("workers"), QStringLiteral("N"),
           QStringLiteral("decoding threads"), QString::number(QThread::idealThreadCount())}},
         QStringLiteral("  import_pictures_per_s           the program's bulk import\n"
                        "  vipsthumbnail_pictures_per_s    vipsthumbnail over the same files")});
    // When reading the arguments yields an exit code, the run stops there with that code.
    if (const auto exitCode = commandLine.read(app.arguments()))
        return *exitCode;
    const int large = commandLine.number(QStringLiteral("large"));
    const int small = commandLine.number(QStringLiteral("small"));
    const int workers = commandLine.number(QStringLiteral("workers"));

    // The temporary directory and everything generated under it are removed when root goes out of
    // scope.
    QTemporaryDir root;
    const QString pictures = QDir(root.path()).filePath(QStringLiteral("pictures"));
    const QString data = QDir(root.path()).filePath(QStringLiteral("data"));
    const QString thumbnails = QDir(root.path()).filePath(QStringLiteral("thumbnails"));
    for (const QString& dir : {pictures, data, thumbnails})
        QDir().mkpath(dir);
    std::fprintf(stderr, "generating %d photos of 4000 x 3000 and %d of 1600 x 1200\n", large,
                 small);
    // The large names come first and then the small ones. The items, and the index passed to
    // beforeItem, follow this same order.
    const QStringList names =
        generatePhotos(pictures, large, QSize(4000, 3000), QStringLiteral("large")) +
        generatePhotos(pictures, small, QSize(1600, 1200), QStringLiteral("small"));

    ContactTables tables(data);
    tables.openContactTables();
    Table& photos = tables.ClientDataSetPhotos;
    QImage defaultPicture(120, 90, QImage::Format_RGB32);
    defaultPicture.fill(Qt::gray);
    PictureImport import(defaultPicture);
    import.dbImagePhoto.size = QSize(320, 240);
    QList<BulkPictureItem> items;
    for (const QString& name : names)
        items << BulkPictureItem{pictures, name};
    BulkPictureCallbacks callbacks;
    // The index points into names because the items were built from names in the same order. A
    // fresh contact row is appended and named before each picture is handled.
    callbacks.beforeItem = [&](int index) {
        photos.append();
        photos.setString(QStringLiteral("NameOriginal"), names[index]);
        return true;
    };
    // A row is posted only if it is still being edited when the item ends.
    callbacks.afterItem = [&](int, bool) {
        if (photos.isEditing())
            photos.post();
    };

    int imported = 0;
    // The timing covers starting the import panel, the batch and every worker.
    const double importMs = bench::timeMs([&] {
        import.BeginImportPanel();
        photos.beginBatch();
        imported = ImportPictureFiles(import, photos, items, callbacks, workers);
        photos.endBatch();
    });
    // Nothing is reported unless every picture was imported and none was counted invalid.
    if (imported != names.size() || import.InvalidCount != 0) {
        std::fprintf(stderr, "imported %d of %lld, %d invalid\n", imported, qlonglong(names.size()),
                     import.InvalidCount);
        return 1;
    }
    // Throughput is pictures per second; for example, 200 pictures in 4000 ms gives 50.
    bench::report("import_pictures_per_s", names.size() * 1000.0 / importMs, "pictures/s");

    QStringList vipsArguments = {QStringLiteral("--size"), QStringLiteral("640x640"),
                                 QStringLiteral("-o"),
                                 thumbnails + QStringLiteral("/%s.jpg[Q=70]")};
    for (const QString& name : names)
        vipsArguments << QDir(pictures).filePath(name);
    int vipsExit = -1;
    // All files go to a single process, so its start-up cost is counted once. QProcess::execute
    // answers -2 when the program cannot be started and -1 when it crashes, so any nonzero result
    // stops the run.
    const double vipsMs = bench::timeMs(
        [&] { vipsExit = QProcess::execute(QStringLiteral("vipsthumbnail"), vipsArguments); });
    if (vipsExit != 0) {
        std::fprintf(stderr, "vipsthumbnail failed (%d)\n", vipsExit);
        return 1;
    }
    bench::report("vipsthumbnail_pictures_per_s", names.size() * 1000.0 / vipsMs, "pictures/s");
    return 0;
}
