/*
 * Exercises PictureImport against a ContactStore rebuilt for every test: init gives the store one
 * contact, Ana, and an importer whose fallback picture is an 80 × 60 magenta fill and whose photo
 * control is 200 × 150. Each test writes files into the store's home folder and imports them by
 * name. It then reads the results from the photos table's Thumbnail (decoded as JPEG) and
 * Thum50x50bmp (decoded as BMP) blobs, from the importer's counters, and from the hooks it calls.
 * storedPictures reads the table file itself, so only posted rows count. The bulk test records
 * what one-by-one imports produce, empties the table and checks that ImportPictureFiles produces
 * the same rows.
 */
#include "BulkPictureImport.h"
#include "ContactStore.h"
#include "PictureFixtures.h"
#include "PictureImport.h"
#include "ShowPictureBlob.h"

#include <QPainter>
#include <QtEndian>
#include <QtTest>

namespace {

// Checks red, green and blue separately and ignores alpha; each channel may differ by at most
// tolerance, so qRgb(128, 128, 128) and qRgb(140, 120, 128) pass with the default 16.
bool near(QRgb a, QRgb b, int tolerance = 16)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// RGB32 has no alpha channel, so every pixel of the fill is opaque.
QImage solidPicture(const QSize& size, const QColor& colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// One row of the table file as read back; the defaulted == lets the bulk test compare whole lists
// at once.
struct StoredPicture {
    QByteArray thumbnail;
    QByteArray icon;
    QString extension;
    bool operator==(const StoredPicture&) const = default;
};

} // namespace

// Giving contacts their pictures through the contacts table.
class PictureImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContactStore> m_store;
    std::unique_ptr<PictureImport> m_import;
    // Stored for undecodable files; tests expect it back as an 81 × 61 thumbnail with magenta at
    // its centre.
    const QImage m_default = solidPicture(QSize(80, 60), Qt::magenta);

    // The contacts table; imports write into its current row.
    Table& photos() { return m_store->photos(); }

    // Writes into the store's home folder and returns the full path, which
    // otherFieldsFitTheirControl passes on directly.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_store->home.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    void addContact(const QString& name)
    {
        // The extra integers start at 5 and 6 so that largePhotoIsReducedWithItsIcon can see an
        // import reset them to 0.
        m_store->add(NewContact(name).with(&Contact::extraInt1, 5).with(&Contact::extraInt2, 6));
    }

    bool importFile(const QString& name)
    {
        // The folder and the bare file name go in separately; the importer joins them.
        return m_import->ImportPictureFile(photos(), m_store->home.path(), name);
    }

    // Both helpers give a null QImage when the blob is empty or does not decode, which
    // extensionsDecideWhatIsTaken relies on.
    QImage thumbnail() { return QImage::fromData(photos().asBlob("Thumbnail"), "jpeg"); }
    QImage icon() { return QImage::fromData(photos().asBlob("Thum50x50bmp"), "bmp"); }

    // Every contact's stored picture, as the table file holds it.
    QList<StoredPicture> storedPictures()
    {
        QList<StoredPicture> stored;
        // A separate view on the table file, not photos(), so a row still being edited does not
        // show; pendingEditKeepsThePicture relies on this.
        const auto view = openTableView(photos().fileName());
        for (view->first(); !view->eof(); view->next())
            stored << StoredPicture{view->asBlob("Thumbnail"), view->asBlob("Thum50x50bmp"),
                                    view->asString("Extension")};
        return stored;
    }

private slots:
    // Runs before each test, so no counters, hooks or rows carry over from one test to the next.
    void init()
    {
        m_store = std::make_unique<ContactStore>();
        addContact("Ana");
        m_import = std::make_unique<PictureImport>(m_default);
        // Set before any import, because LoadPictureIntoField and the imports read the control
        // size from here.
        m_import->dbImagePhoto.size = QSize(200, 150);
    }

    void cleanup()
    {
        m_import.reset();
        m_store.reset();
    }

    // 1600 × 1200 scaled by 0.4 gives 640 × 480, so stored pixel (320, 240) samples source (800,
    // 600).
    void largePhotoIsReducedWithItsIcon()
    {
        const QImage source = gradientPicture(QSize(1600, 1200));
        writeFile("holiday.jpg", encodedPicture(source, "jpeg"));
        int posted = 0;
        // The hook fires once for each row the import posts.
        m_import->hooks.contactPosted = [&] { ++posted; };

        QVERIFY(importFile("holiday.jpg"));
        // The import posted the row itself because it was not already being edited.
        QVERIFY(!photos().isEditing());
        QCOMPARE(posted, 1);
        QCOMPARE(storedPictures().first().extension, QStringLiteral(".JPG"));
        // The import sets both extra integers back to 0 when it stores a picture.
        QCOMPARE(photos().asInteger("ExtraInt1"), 0);
        QCOMPARE(photos().asInteger("ExtraInt2"), 0);
        QCOMPARE(m_import->ScannedCount, 1);
        QCOMPARE(m_import->InvalidCount, 0);

        // Fitted to 640 × 480 inside a bitmap one pixel larger each way; the control shows the
        // bitmap the JPEG was made from.
        const QImage stored = thumbnail();
        QCOMPARE(stored.size(), QSize(641, 481));
        QVERIFY(near(stored.pixel(0, 0), source.pixel(0, 0)));
        QVERIFY(near(stored.pixel(320, 240), source.pixel(800, 600)));
        const QImage shown = m_import->dbImagePhoto.picture;
        QCOMPARE(m_import->dbImagePhoto.visible, true);
        QCOMPARE(paintedRect(shown), QRect(0, 0, 640, 480));
        QVERIFY(near(shown.pixel(639, 479), source.pixel(1599, 1199)));

        // The icon: 49 × 37 centred vertically in white.
        const QImage small = icon();
        QCOMPARE(small.size(), QSize(50, 50));
        // Icon width 49 gives a height of 49 × 1200 / 1600 = 36.75, rounded to 37; (50 − 37) / 2 =
        // 6.5 puts the top at row 6.
        QCOMPARE(paintedRect(small), QRect(0, 6, 49, 37));
        QVERIFY(near(small.pixel(0, 6), source.pixel(0, 0), 24));
    }

    // 300 × 200 fits within 640 × 640, so it stays that size and the thumbnail is 301 × 201. The
    // icon is 49 × 33 (49 × 200 / 300 = 32.7) placed at row 8.
    void smallPictureIsNotEnlarged()
    {
        writeFile("small.bmp", encodedPicture(gradientPicture(QSize(300, 200)), "bmp"));
        QVERIFY(importFile("small.bmp"));
        QCOMPARE(thumbnail().size(), QSize(301, 201));
        QCOMPARE(paintedRect(m_import->dbImagePhoto.picture), QRect(0, 0, 300, 200));
        QCOMPARE(paintedRect(icon()), QRect(0, 8, 49, 33));
        QCOMPARE(photos().asString("Extension"), QStringLiteral(".BMP"));
    }

    void extensionsDecideWhatIsTaken_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("extension");
        QTest::newRow("lower case") << "face.jpg" << true << ".JPG";
        QTest::newRow("upper case") << "FACE.JPG" << true << ".JPG";
        QTest::newRow("long form") << "face.jpeg" << true << ".JPEG";
        // Only the last suffix counts, so ".bak" is refused even though ".jpg" comes before it.
        QTest::newRow("backup copy") << "face.jpg.bak" << false << "";
        QTest::newRow("not taken") << "face.pcx" << false << "";
    }
    // Every file holds JPEG bytes whatever its name, so only the name decides. A refused file
    // leaves the extension and thumbnail empty and is not counted as scanned.
    void extensionsDecideWhatIsTaken()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, imported);
        QFETCH(QString, extension);
        writeFile(fileName, encodedPicture(gradientPicture(QSize(40, 30)), "jpeg"));
        QCOMPARE(importFile(fileName), imported);
        QCOMPARE(m_import->ScannedCount, imported ? 1 : 0);
        QCOMPARE(storedPictures().first().extension, extension);
        QCOMPARE(storedPictures().first().thumbnail.isEmpty(), !imported);
        QCOMPARE(thumbnail().isNull(), !imported);
        if (imported)
            QCOMPARE(thumbnail().size(), QSize(41, 31));
    }

    void undecodableFilesGetTheDefaultPicture_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // Keeps the first 60 bytes of a real PNG and pads it with filler, so the header is valid
        // but the pixel data is not.
        QTest::newRow("corrupt PNG") << "broken.png"
                                     << encodedPicture(gradientPicture(QSize(20, 20)), "png")
                                            .left(60)
                                            .append(QByteArray(200, 'x'));
        QTest::newRow("XPM") << "icon.xpm" << encodedPicture(gradientPicture(QSize(8, 8)), "xpm");
        QTest::newRow("empty file") << "nothing.jpg" << QByteArray();
        const QByteArray jpeg = encodedPicture(gradientPicture(QSize(200, 150)), "jpeg");
        QTest::newRow("JPEG cut in half") << "half.jpg" << jpeg.left(jpeg.size() / 2);
    }
    // An undecodable file still counts as imported and scanned, and also as invalid. The default
    // 80 × 60 picture is stored at 81 × 61, and (40, 30) is its centre.
    void undecodableFilesGetTheDefaultPicture()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        writeFile(fileName, bytes);
        QVERIFY(importFile(fileName));
        QCOMPARE(m_import->InvalidCount, 1);
        QCOMPARE(m_import->ScannedCount, 1);
        QCOMPARE(thumbnail().size(), m_default.size() + QSize(1, 1));
        QVERIFY(near(thumbnail().pixel(40, 30), qRgb(255, 0, 255)));
        QVERIFY(near(icon().pixel(24, 24), qRgb(255, 0, 255), 24));
    }

    void jpegWithBytesAfterItsEndIsValid()
    {
        const QImage source = gradientPicture(QSize(40, 30));
        // Zero bytes after the end of the JPEG do not make it invalid, and the picture still
        // decodes.
        writeFile("padded.jpg", encodedPicture(source, "jpeg") + QByteArray(100, '\0'));
        QVERIFY(importFile("padded.jpg"));
        QCOMPARE(m_import->InvalidCount, 0);
        QCOMPARE(thumbnail().size(), QSize(41, 31));
        QVERIFY(near(thumbnail().pixel(20, 15), source.pixel(20, 15)));
    }

    // A camera stores its pixels as the sensor saw them and says in the orientation tag how to
    // turn them; the stored picture and the icon come upright.
    void cameraOrientationIsApplied_data()
    {
        // The EXIF orientation value, 1 to 8, written into the file.
        QTest::addColumn<int>("orientation");
        // How the camera's pixels come from the upright picture: turned clockwise by the
        // angle, then mirrored left to right and/or top to bottom.
        QTest::addColumn<int>("angle");
        QTest::addColumn<bool>("mirrorX");
        QTest::addColumn<bool>("mirrorY");
        QTest::newRow("1 upright") << 1 << 0 << false << false;
        QTest::newRow("2 mirrored") << 2 << 0 << true << false;
        QTest::newRow("3 upside down") << 3 << 180 << false << false;
        QTest::newRow("4 flipped") << 4 << 0 << false << true;
        QTest::newRow("5 transposed") << 5 << 90 << true << false;
        QTest::newRow("6 phone held upright") << 6 << 270 << false << false;
        QTest::newRow("7 transversed") << 7 << 90 << false << true;
        QTest::newRow("8 phone held the other way") << 8 << 90 << false << false;
    }
    void cameraOrientationIsApplied()
    {
        QFETCH(int, orientation);
        QFETCH(int, angle);
        QFETCH(bool, mirrorX);
        QFETCH(bool, mirrorY);
        // Upright: red, green above blue, black; large enough to be read reduced.
        QImage upright(1280, 640, QImage::Format_RGB32);
        QPainter painter(&upright);
        painter.fillRect(0, 0, 640, 320, Qt::red);
        painter.fillRect(640, 0, 640, 320, Qt::green);
        painter.fillRect(0, 320, 640, 320, Qt::blue);
        painter.fillRect(640, 320, 640, 320, Qt::black);
        painter.end();
        // Builds the sensor's pixels by applying the row's turn and mirroring to the upright
        // picture; the import must undo this for the quadrants to land in place.
        const QImage sensor =
            upright.transformed(QTransform().rotate(angle)).mirrored(mirrorX, mirrorY);
        // Inserts an APP1 (0xE1) segment carrying the orientation tag into the encoded JPEG.
        writeFile("phone.jpg", withJpegSegment(encodedPicture(sensor, "jpeg"), 0xE1,
                                               exifOrientation(orientation)));

        QVERIFY(importFile("phone.jpg"));
        QCOMPARE(m_import->InvalidCount, 0);
        const QImage stored = thumbnail();
        QCOMPARE(stored.size(), QSize(641, 321));
        const QList<QRgb> quadrants = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                       qRgb(0, 0, 0)};
        // The quadrant centres are a quarter and three quarters of 640 × 320. In the icon, 12 and
        // 36 split its 49 columns, and 18 and 31 split rows 12 to 36.
        const QList<QPoint> storedCentres = {{160, 80}, {480, 80}, {160, 240}, {480, 240}};
        const QList<QPoint> iconCentres = {{12, 18}, {36, 18}, {12, 31}, {36, 31}};
        const QImage small = icon();
        QCOMPARE(paintedRect(small), QRect(0, 12, 49, 25));
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(near(stored.pixel(storedCentres[i]), quadrants[i]),
                     qPrintable(QString::number(i)));
            QVERIFY2(near(small.pixel(iconCentres[i]), quadrants[i], 24),
                     qPrintable(QString::number(i)));
        }
    }

    // Partly transparent pixels are laid on white in proportion: black whose alpha rises from
    // left to right gives an icon that darkens from white through grey to black.
    void softTransparencyShadesTheIcon_data()
    {
        QTest::addColumn<QImage>("picture");
        // Both pictures are 200 × 100 black with alpha rising from 0 at x = 0 to 255 at x = 199.
        // The palette holds 256 translucent blacks, so each pixel's index is also its alpha.
        QImage argb(200, 100, QImage::Format_ARGB32);
        QImage palette(200, 100, QImage::Format_Indexed8);
        QList<QRgb> translucentBlacks;
        for (int alpha = 0; alpha < 256; ++alpha)
            translucentBlacks << qRgba(0, 0, 0, alpha);
        palette.setColorTable(translucentBlacks);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const int alpha = 255 * x / 199;
                argb.setPixel(x, y, qRgba(0, 0, 0, alpha));
                palette.setPixel(x, y, uint(alpha));
            }
        QTest::newRow("alpha channel") << argb;
        QTest::newRow("palette with translucent entries") << palette;
    }
    void softTransparencyShadesTheIcon()
    {
        QFETCH(QImage, picture);
        const QByteArray png = encodedPicture(picture, "png");
        // Checks that the PNG round trip keeps the format, so each row really reaches the importer
        // in its own alpha form.
        QCOMPARE(QImage::fromData(png, "png").format(), picture.format());
        writeFile("fade.png", png);
        QVERIFY(importFile("fade.png"));

        // The icon's picture spans x = 0 to 48; its middle row is sampled at quarters.
        const QImage small = icon();
        // Icon x = 12 maps to about source x 49, where alpha is about 63; laid on white that gives
        // about 255 − 63 = 192, near 191.
        for (const auto& [x, grey] : {std::pair{12, 191}, {24, 128}, {36, 64}}) {
            const QRgb pixel = small.pixel(x, 24);
            QVERIFY2(near(pixel, qRgb(grey, grey, grey), 24),
                     qPrintable(QStringLiteral("x %1: %2").arg(x).arg(qGray(pixel))));
        }
        // At source x = 100 alpha is 128, giving grey 127 on white; the 200 × 100 picture is not
        // reduced.
        QVERIFY(near(thumbnail().pixel(100, 50), qRgb(128, 128, 128), 24));
    }

    // Each import announces the full path it loads, then "done", then "posted", even for a broken
    // file. A refused name hears nothing. LoadPictureIntoField with a control loads but posts
    // nothing.
    void loadingIsShownUntilThePictureIsStored()
    {
        writeFile("face.jpg", encodedPicture(gradientPicture(QSize(40, 30)), "jpeg"));
        writeFile("broken.png", QByteArray("broken"));
        QStringList heard;
        m_import->hooks.showLoading = [&](const QString& file) { heard << "loading " + file; };
        m_import->hooks.loadingDone = [&] { heard << "done"; };
        m_import->hooks.contactPosted = [&] { heard << "posted"; };

        QVERIFY(importFile("face.jpg"));
        QVERIFY(importFile("broken.png"));
        QVERIFY(!importFile("face.pcx")); // not taken: nothing is loaded
        PictureControl control{QSize(30, 30)};
        m_import->LoadPictureIntoField(m_store->home.filePath("face.jpg"), photos(), "Thumbnail",
                                       {}, {}, &control);
        const QString home = m_store->home.path();
        QCOMPARE(heard, QStringList({"loading " + home + "/face.jpg", "done", "posted",
                                     "loading " + home + "/broken.png", "done", "posted",
                                     "loading " + home + "/face.jpg", "done"}));
    }

    // The metafile bytes are stored as they are, not re-encoded as JPEG; only the icon is drawn
    // from them.
    void metafileIsKeptAsItself()
    {
        const QByteArray wmf = filledRectangleWmf(Qt::red);
        writeFile("logo.wmf", wmf);
        QVERIFY(importFile("logo.wmf"));
        QCOMPARE(m_import->InvalidCount, 0);
        QCOMPARE(photos().asBlob("Thumbnail"), wmf);
        QCOMPARE(photos().asString("Extension"), QStringLiteral(".WMF"));
        QVERIFY(near(icon().pixel(24, 24), qRgb(255, 0, 0), 24));
        QCOMPARE(paintedRect(icon()), QRect(0, 12, 49, 25));

        // Views show it through the metafile fallback.
        PictureControl control{QSize(120, 60)};
        ShowPictureBlob(photos(), "Thumbnail", control);
        QVERIFY(control.visible);
        // ShowPictureBlob renders the metafile at the control's own 120 × 60.
        QCOMPARE(control.picture.size(), QSize(120, 60));
        QVERIFY(near(control.picture.pixel(60, 30), qRgb(255, 0, 0)));
    }

    void showPictureBlobHidesWhatItCannotShow()
    {
        // Starts visible with a 5 × 5 red picture, so the test can see an empty blob hide the
        // control and clear the picture.
        PictureControl control{QSize(100, 100), solidPicture(QSize(5, 5), Qt::red), true};
        ShowPictureBlob(photos(), "Thumbnail", control);
        QVERIFY(!control.visible);
        QVERIFY(control.picture.isNull());

        writeFile("face.png", encodedPicture(gradientPicture(QSize(30, 20)), "png"));
        QVERIFY(importFile("face.png"));
        ShowPictureBlob(photos(), "Thumbnail", control);
        QVERIFY(control.visible);
        // A raster thumbnail is shown at its stored 31 × 21, not scaled to the 100 × 100 control.
        QCOMPARE(control.picture.size(), QSize(31, 21));
    }

    // When the row is already being edited, the import writes into that edit and leaves it open.
    // Cancelling it drops both the picture and the name change.
    void pendingEditKeepsThePicture()
    {
        writeFile("face.jpg", encodedPicture(gradientPicture(QSize(40, 30)), "jpeg"));
        photos().edit();
        photos().setString("Name", "Ana Maria");
        QVERIFY(importFile("face.jpg"));
        QVERIFY(photos().isEditing());
        QVERIFY(storedPictures().first().thumbnail.isEmpty());
        photos().cancel();
        QCOMPARE(photos().blobSize("Thumbnail"), 0);
        QCOMPARE(photos().asString("Name"), QStringLiteral("Ana"));
    }

    // A table other than the contacts table: without a control nothing is stored and no edit
    // starts.
    void otherFieldsFitTheirControl()
    {
        Table& people = m_store->tables.ClientDataSetPeople;
        people.append();
        people.setString("Name", "Lisboa");
        people.post();
        const QString path =
            writeFile("place.png", encodedPicture(gradientPicture(QSize(400, 300)), "png"));

        QVERIFY(!m_import->LoadPictureIntoField(path, people, "Foto"));
        QVERIFY(!people.isEditing());

        PictureControl control{QSize(100, 100)};
        // Only the contacts' picture answers true; this one is stored all the same.
        QVERIFY(!m_import->LoadPictureIntoField(path, people, "Foto", {}, {}, &control));
        QVERIFY(people.isEditing());
        // 400 × 300 fitted to the 100 × 100 control gives 100 × 75, stored one pixel larger each
        // way.
        QCOMPARE(QImage::fromData(people.asBlob("Foto"), "jpeg").size(), QSize(101, 76));
        QCOMPARE(control.picture.size(), QSize(101, 76));
    }

    // Imports bytes with a source name and extension and no file on disk.
    void streamsNeedNoFile()
    {
        const QByteArray gif = solidFramesGif({Qt::red, Qt::green, Qt::blue}, QSize(100, 50));
        QVERIFY(m_import->ImportPicture(photos(), {{}, "camera", ".gif", gif, {}}));
        QCOMPARE(photos().asString("Extension"), QStringLiteral(".GIF"));
        // The three 100 × 50 frames are stacked into 100 × 150, plus one each way: red first
        // around y 25, blue last around y 125.
        QCOMPARE(thumbnail().size(), QSize(101, 151));
        QVERIFY(near(thumbnail().pixel(50, 25), qRgb(255, 0, 0)));
        QVERIFY(near(thumbnail().pixel(50, 125), qRgb(0, 0, 255)));
    }

    void clearLeavesTheContactWithoutPicture()
    {
        writeFile("face.jpg", encodedPicture(gradientPicture(QSize(40, 30)), "jpeg"));
        QVERIFY(importFile("face.jpg"));
        // The search looks at a snapshot of the table, so it is refreshed before and after
        // clearing.
        m_store->snapshots.RefreshSnapshot(photos());
        QVERIFY(TmeuPhotosData(photos()).hasPicture());

        // Clears both picture blobs and posts both the photos table and the memberships table.
        QVERIFY(ClearContactPicture(photos(), m_store->memberships()));
        QVERIFY(!photos().isEditing());
        QVERIFY(!m_store->memberships().isEditing());
        QCOMPARE(storedPictures().first().thumbnail, QByteArray());
        QCOMPARE(storedPictures().first().icon, QByteArray());
        // What the "With photos" search looks at.
        QVERIFY(!TmeuPhotosData(photos()).hasPicture());
    }

    // A stop request makes the next import return false without counting it. After
    // EndImportPanel(false), which gives empty text, imports work again.
    void stopFlagStopsSingleImports()
    {
        writeFile("face.jpg", encodedPicture(gradientPicture(QSize(40, 30)), "jpeg"));
        m_import->requestStop();
        QVERIFY(!importFile("face.jpg"));
        QCOMPARE(m_import->ScannedCount, 0);
        QCOMPARE(m_import->EndImportPanel(false), QString());
        QVERIFY(importFile("face.jpg"));
    }

    // Imported is scanned − existing − invalid, e.g. 7 − 2 − 1 = 4. The "already present" and
    // "invalid" sentences appear only when their count is not zero.
    void summaryText_data()
    {
        QTest::addColumn<int>("scanned");
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("invalid");
        QTest::addColumn<QString>("expected");
        const QString head = " contact(s) in 640x640 or smaller format (originals remain on disk).";
        QTest::newRow("all imported") << 5 << 0 << 0 << "Imported 5" + head;
        QTest::newRow("some present") << 7 << 2 << 0 << "Imported 5" + head + " 2 already present.";
        QTest::newRow("both") << 7 << 2 << 1
                              << "Imported 4" + head + " 2 already present. 1 invalid.";
        QTest::newRow("all invalid") << 3 << 0 << 3 << "Imported 0" + head + " 3 invalid.";
    }
    void summaryText()
    {
        QFETCH(int, scanned);
        QFETCH(int, existing);
        QFETCH(int, invalid);
        QFETCH(QString, expected);
        m_import->BeginImportPanel();
        m_import->ScannedCount = scanned;
        m_import->ExistingCount = existing;
        m_import->InvalidCount = invalid;
        QCOMPARE(m_import->EndImportPanel(true), expected);
        // Every piece of text passes through the translation; the numbers and size do not.
        QCOMPARE(m_import->EndImportPanel(true, [](const QString& s) { return s.toUpper(); }),
                 expected.toUpper().replace("640X640", "640x640"));
        // BeginImportPanel sets the counters back to zero.
        m_import->BeginImportPanel();
        QCOMPARE(m_import->importedCount(), 0);
        QCOMPARE(m_import->InvalidCount, 0);
    }

    void bulkImportMatchesOneByOne_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("stopAfter");
        // Zero workers decode on the calling thread. stopAfter −1 never stops; 2 requests a stop
        // after saving the third file.
        QTest::newRow("one thread") << 0 << -1;
        QTest::newRow("decoding ahead") << 2 << -1;
        QTest::newRow("stopped, decoding ahead") << 3 << 2;
    }
    void bulkImportMatchesOneByOne()
    {
        QFETCH(int, workers);
        QFETCH(int, stopAfter);
        // Covers a large JPEG, a broken file, a refused ".bak", a multi-frame GIF, a wide BMP, a
        // TIFF, an EXIF-rotated JPEG and a truncated JPEG.
        const QList<std::pair<QString, QByteArray>> files = {
            {"a.jpg", encodedPicture(gradientPicture(QSize(1200, 900)), "jpeg")},
            {"b.png", QByteArray("broken")},
            {"c.jpg.bak", encodedPicture(gradientPicture(QSize(30, 30)), "jpeg")},
            {"d.gif", solidFramesGif({Qt::red, Qt::green}, QSize(60, 20))},
            {"e.bmp", encodedPicture(gradientPicture(QSize(700, 100)), "bmp")},
            {"f.tif", encodedPicture(gradientPicture(QSize(90, 120)), "tif")},
            {"g.jpg", withJpegSegment(encodedPicture(gradientPicture(QSize(900, 700)), "jpeg"),
                                      0xE1, exifOrientation(6))},
            {"h.jpg", encodedPicture(gradientPicture(QSize(300, 200)), "jpeg").left(2000)},
        };
        QList<BulkPictureItem> items;
        for (const auto& [name, bytes] : files) {
            writeFile(name, bytes);
            items << BulkPictureItem{m_store->home.path() + "//", name};
        }
        // Every file gets its own new row, named after the file, whether or not its picture is
        // taken.
        const auto newContact = [&](int index) {
            photos().append();
            photos().setString("NameOriginal", files[index].first);
            return true;
        };
        // Posts the row if it is still being edited, then raises the stop flag after the chosen
        // index, as a user pressing Stop would.
        const auto saveContact = [&](int index) {
            if (photos().isEditing())
                photos().post();
            if (index == stopAfter)
                m_import->requestStop();
        };

        // The rules applied one file after another.
        m_import->BeginImportPanel();
        int expectedImported = 0;
        // The same loop the bulk import must reproduce, ending early once the stop flag is set.
        for (int i = 0; i < items.size() && !m_import->stopImport; ++i) {
            newContact(i);
            expectedImported += importFile(files[i].first) ? 1 : 0;
            saveContact(i);
        }
        const QList<StoredPicture> expected = storedPictures();
        const auto counts = std::make_tuple(m_import->ScannedCount, m_import->InvalidCount);
        m_import->EndImportPanel(false);

        // The bulk import into a fresh table.
        photos().emptyDataSet();
        addContact("Ana");
        m_import->BeginImportPanel();
        const int imported =
            ImportPictureFiles(*m_import, photos(), items,
                               {newContact, [&](int i, bool) { saveContact(i); }}, workers);
        QCOMPARE(imported, expectedImported);
        QCOMPARE(std::make_tuple(m_import->ScannedCount, m_import->InvalidCount), counts);
        QCOMPARE(storedPictures().size(), expected.size());
        QVERIFY(storedPictures() == expected);
        // Ana plus one row per file reached: all 8, or stopAfter + 1 = 3 when stopped.
        QCOMPARE(expected.size(), 1 + (stopAfter < 0 ? int(files.size()) : stopAfter + 1));
    }
};

QTEST_MAIN(PictureImportTest)
#include "tst_PictureImport.moc"
