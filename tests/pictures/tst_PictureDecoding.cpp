/*
 * Checks the program's single-picture code against inputs built by the fixtures or by Qt's
 * writers: geometry, file name rules, encoders whose bytes are read back field by field, and
 * decoders fed whole, cut short or damaged files. Data-driven tests keep their cases in a _data
 * slot that QTest runs row by row through the slot of the same name, each row fetched with QFETCH.
 */
#include "ExecutableIcons.h"
#include "FitRectToAspect.h"
#include "IconPictures.h"
#include "JpegEnd.h"
#include "Metafile.h"
#include "PictureDecoder.h"
#include "PictureDialog.h"
#include "PictureEncoding.h"
#include "PictureFixtures.h"
#include "PictureFormats.h"
#include "PreparedPicture.h"
#include "ShowPictureBlob.h"
#include "StackGifFrames.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <QtTest>

namespace {

// Little-endian readers for the BMP fields checked below; the bytes must reach at + 2 or at + 4.
quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Keeps the top five bits of each channel, the precision of a 16-bit BMP, so red 200 and red 205
// both become 25 and compare equal.
QRgb to555(QRgb c)
{
    return qRgb(qRed(c) >> 3, qGreen(c) >> 3, qBlue(c) >> 3);
}

void set32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

bool near(QRgb a, const QColor& b, int tolerance = 12)
{
    return std::abs(qRed(a) - b.red()) <= tolerance &&
           std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace

// Decoding and encoding of single pictures, away from the tables.
class PictureDecodingTest : public QObject {
    Q_OBJECT

private slots:
    void fitRectToAspect_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("same proportions")
            << QRect(0, 0, 300, 200) << QSize(600, 400) << QRect(0, 0, 300, 200);
        // 640 wide at 1600:1200 gives 480 high, centred with (640 − 480) / 2 = 80 rows above.
        QTest::newRow("taller box")
            << QRect(0, 0, 640, 640) << QSize(1600, 1200) << QRect(0, 80, 640, 480);
        // 49 × 1200 / 1600 = 36.75 rounds to 37, and the 12 spare rows put 6 above.
        QTest::newRow("icon box") << QRect(0, 0, 49, 49) << QSize(1600, 1200)
                                  << QRect(0, 6, 49, 37);
        // The square picture takes the box's height of 50 and sits (100 − 50) / 2 = 25 in from the
        // box's x of 10.
        QTest::newRow("wider box, offset")
            << QRect(10, 20, 100, 50) << QSize(50, 50) << QRect(35, 20, 50, 50);
        // 10 × 2 / 3 = 6.67 rounds to 7, and the 1.5 spare rows above round to 2.
        QTest::newRow("rounded to nearest")
            << QRect(0, 0, 10, 10) << QSize(3, 2) << QRect(0, 2, 10, 7);
        // A zero side in either the picture or the box returns the box unchanged.
        QTest::newRow("empty picture") << QRect(0, 0, 10, 10) << QSize(0, 5) << QRect(0, 0, 10, 10);
        QTest::newRow("empty box") << QRect(0, 0, 0, 10) << QSize(4, 5) << QRect(0, 0, 0, 10);
    }
    void fitRectToAspect()
    {
        QFETCH(QRect, rect);
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(FitRectToAspect(rect, picture.width(), picture.height()), expected);
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("imported");
        // Extensions come upper-cased with their dot, taken from the last dot of the file name; a
        // dot in a directory name alone gives none.
        QTest::newRow("lower case") << "photo.jpg"
                                    << ".JPG" << true;
        QTest::newRow("upper case") << "PHOTO.JPG"
                                    << ".JPG" << true;
        QTest::newRow("backup copy") << "photo.jpg.bak"
                                     << ".BAK" << false;
        QTest::newRow("long form") << "a.b.jpeg"
                                   << ".JPEG" << true;
        QTest::newRow("readable, not taken") << "scan.pcx"
                                             << ".PCX" << false;
        QTest::newRow("taken, never readable") << "icon.xpm"
                                               << ".XPM" << true;
        QTest::newRow("program icons") << "tool.exe"
                                       << ".EXE" << true;
        QTest::newRow("no extension") << "photo"
                                      << "" << false;
        QTest::newRow("dot in directory only") << "my.pictures/photo"
                                               << "" << false;
    }
    void extensions()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        QFETCH(bool, imported);
        QCOMPARE(PictureExtension(fileName), extension);
        QCOMPARE(IsImportedExtension(PictureExtension(fileName)), imported);
    }

    void dialogFilterOffersEveryReadPictureFirst()
    {
        const QStringList filters = PictureDialogFilter().split(QStringLiteral(";;"));
        const QString first = filters.first();
        QVERIFY2(first.startsWith(QLatin1String("All pictures (")) && first.endsWith(')'),
                 qPrintable(first));
        // The first filter's patterns sit between its parentheses, separated by spaces.
        const QStringList patterns =
            first.mid(first.indexOf('(') + 1).chopped(1).split(QLatin1Char(' '));
        for (const char* wanted : {"*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp", "*.tif", "*.ico",
                                   "*.wmf", "*.emf", "*.exe"})
            QVERIFY2(patterns.contains(QLatin1String(wanted)), wanted);
        // Every pattern of the first filter must be both accepted by the import and readable by
        // some decoding.
        for (const QString& pattern : patterns) {
            const QString extension = pattern.mid(1).toUpper();
            QVERIFY2(IsImportedExtension(extension) &&
                         DecodingOf(extension) != PictureDecoding::None,
                     qPrintable(pattern)); // never a file the import turns away or cannot read
        }
        // The remaining filters are compared as one list, order included.
        QCOMPARE(filters.mid(1), QStringList({"All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)",
                                              "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)",
                                              "Bitmaps (*.bmp)", "Icons (*.ico)",
                                              "Power Point (*.ppt)", "Power Point (*.pps)"}));

        // The translator changes only the label, so the comparison shows the text after it stays
        // the same.
        const QString translated = PictureDialogFilter([](const QString& text) {
            return text == QLatin1String("All pictures") ? QStringLiteral("Todas as imagens")
                                                         : text;
        });
        QCOMPARE(translated, QStringLiteral("Todas as imagens") +
                                 PictureDialogFilter().mid(QStringLiteral("All pictures").size()));
    }

    void bitmap16IsAValidWindowsBitmap_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("icon") << QSize(50, 50);
        QTest::newRow("rows padded") << QSize(3, 2);
    }
    void bitmap16IsAValidWindowsBitmap()
    {
        QFETCH(QSize, size);
        const QImage picture = gradientPicture(size);
        const QByteArray bmp = EncodeBmp16(picture);
        // Two bytes per pixel with rows padded to a multiple of four: width 3 gives 6 bytes padded
        // to 8, so the 3 × 2 picture holds 16 bytes of pixels.
        const int rowBytes = (size.width() * 2 + 3) / 4 * 4;
        // Fields: file size at 2, pixel offset at 10 (14 + 40 = 54), info header size at 14, width
        // 18, height 22, bits per pixel 28, compression 30.
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(qsizetype(u32(bmp, 2)), bmp.size());
        QCOMPARE(bmp.size(), 14 + 40 + rowBytes * size.height());
        QCOMPARE(u32(bmp, 10), 54u);
        QCOMPARE(u32(bmp, 14), 40u);
        QCOMPARE(int(u32(bmp, 18)), size.width());
        QCOMPARE(int(u32(bmp, 22)), size.height());
        QCOMPARE(u16(bmp, 28), quint16(16));
        QCOMPARE(u32(bmp, 30), 0u);

        // Reading back with Qt's reader and comparing at five bits per channel checks the pixel
        // packing, not only the header.
        const QImage read = QImage::fromData(bmp, "bmp");
        QCOMPARE(read.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(to555(read.pixel(x, y)), to555(picture.pixel(x, y)));
    }

    void jpegIsBaselineAtQuality70()
    {
        const QByteArray jpeg = EncodeJpeg70(gradientPicture(QSize(64, 48)));
        QVERIFY(jpeg.contains(QByteArray("\xFF\xC0", 2)));  // baseline frame
        QVERIFY(!jpeg.contains(QByteArray("\xFF\xC2", 2))); // no progressive frame
        // The first luminance divisor is the standard 16 scaled for the quality.
        const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
        QVERIFY(dqt > 0);
        // scale is 60, so the divisor 16 becomes (16 × 60 + 50) / 100 = 10.
        const int scale = 200 - 2 * 70;
        // dqt + 5 skips the marker, the two length bytes and the byte giving precision and table
        // number, reaching the table's first value.
        QCOMPARE(int(quint8(jpeg[dqt + 5])), (16 * scale + 50) / 100);
        QCOMPARE(QImage::fromData(jpeg, "jpeg").size(), QSize(64, 48));
    }

    void jpegEndIsFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        const QByteArray jpeg = EncodeJpeg70(gradientPicture(QSize(200, 150)));
        QByteArray progressive;
        {
            // Its own scope closes the writer and buffer before the rows use the bytes.
            QBuffer buffer(&progressive);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            QVERIFY(writer.write(gradientPicture(QSize(200, 150))));
        }
        // A camera's thumbnail is a whole JPEG, end marker included, inside an EXIF segment.
        const QByteArray withThumbnail = withJpegSegment(
            jpeg, 0xE1, QByteArray("Exif\0\0", 6) + EncodeJpeg70(gradientPicture(QSize(16, 12))));

        QTest::newRow("whole") << jpeg << true;
        QTest::newRow("bytes after the end") << jpeg + QByteArray(300, 'x') << true;
        // A 0xFF fill byte before the end marker is allowed; replacing the last two bytes keeps
        // the marker at the very end.
        QTest::newRow("fill bytes before the end")
            << jpeg.left(jpeg.size() - 2) + "\xFF\xFF\xD9" << true;
        QTest::newRow("progressive, whole") << progressive << true;
        QTest::newRow("with a thumbnail, whole") << withThumbnail << true;
        QTest::newRow("cut in half") << jpeg.left(jpeg.size() / 2) << false;
        QTest::newRow("end marker missing") << jpeg.left(jpeg.size() - 2) << false;
        QTest::newRow("cut inside the headers") << jpeg.left(40) << false;
        QTest::newRow("progressive, cut") << progressive.left(progressive.size() * 2 / 3) << false;
        // Cuts half the main picture's size from the end, so the thumbnail's end marker remains
        // while the main picture's is gone; stopping at the first end marker would wrongly call
        // this whole.
        QTest::newRow("cut after the thumbnail")
            << withThumbnail.left(withThumbnail.size() - jpeg.size() / 2) << false;
        QTest::newRow("not a JPEG")
            << encodedPicture(gradientPicture(QSize(20, 20)), "png") << false;
    }
    void jpegEndIsFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QCOMPARE(JpegReachesItsEnd(bytes), whole);
    }

    void gifFramesAreStacked()
    {
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
        // Three 100 × 50 frames stack downward into 100 × 150; frame i fills rows 50i to 50i + 49,
        // and both of its corners are checked.
        const QImage stack = StackGifFrames(solidFramesGif(colours, QSize(100, 50)));
        QCOMPARE(stack.size(), QSize(100, 150));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(near(stack.pixel(0, 50 * i), colours[i]));
            QVERIFY(near(stack.pixel(99, 50 * i + 49), colours[i]));
        }
        // Bytes that only start like a GIF give a null image.
        QVERIFY(StackGifFrames("GIF89a not really").isNull());
    }

    void iconTakesTheStandardSize()
    {
        // Of the 16, 32 and 48 pixel images, the 32 pixel one is expected.
        const QImage icon = StandardIconImage(
            iconFile({QImage(16, 16, QImage::Format_ARGB32), gradientPicture(QSize(32, 32)),
                      QImage(48, 48, QImage::Format_ARGB32)}));
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(to555(icon.pixel(31, 31)), to555(gradientPicture(QSize(32, 32)).pixel(31, 31)));
    }

    void executableIconsSideBySide()
    {
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage blue(32, 32, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QImage bigBlue(48, 48, QImage::Format_ARGB32);
        bigBlue.fill(Qt::blue);
        // A 16 pixel red group, then a group of 48 and 32 pixel blue; the sheet expects the 32
        // pixel image of the second group beside the first, 16 + 32 wide and as tall as the
        // taller.
        const QByteArray exe = executableWithIcons({{red}, {bigBlue, blue}});
        QCOMPARE(ExecutableIconFiles(exe).size(), 2);

        const QImage sheet = ExecutableIconsSideBySide(exe);
        QCOMPARE(sheet.size(), QSize(16 + 32, 32));
        QVERIFY(near(sheet.pixel(0, 0), Qt::red));
        QVERIFY(near(sheet.pixel(15, 15), Qt::red));
        // The 16 pixel icon leaves rows 16 to 31 of its columns transparent.
        QCOMPARE(qAlpha(sheet.pixel(0, 16)), 0); // below the lower icon: nothing drawn
        QVERIFY(near(sheet.pixel(16, 0), Qt::blue));
        QVERIFY(near(sheet.pixel(47, 31), Qt::blue));
    }

    void damagedExecutablesGiveNoIcons()
    {
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const QByteArray exe = executableWithIcons({{red}, {red}});
        // Cut short anywhere, the program gives at most the icons that are whole.
        for (qsizetype length = 0; length < exe.size(); length += 7)
            QVERIFY(ExecutableIconFiles(exe.left(length)).size() <= 2);
        // Bytes that begin with 'M' but hold no valid headers.
        QVERIFY(ExecutableIconFiles(QByteArray(4096, 'M')).isEmpty());
        QVERIFY(ExecutableIconsSideBySide(encodedPicture(red, "png")).isNull());
    }

    void metafileIsRendered()
    {
        const QByteArray wmf = filledRectangleWmf(Qt::red);
        // 1000 × 500 units at 1000 per inch is 1 × 0.5 inch, which the expected 96 × 48 puts at 96
        // pixels per inch.
        QCOMPARE(MetafileSize(wmf), QSize(96, 48));
        const QImage drawn = RenderMetafile(wmf, QSize(90, 45));
        QCOMPARE(drawn.size(), QSize(90, 45));
        QVERIFY(near(drawn.pixel(45, 22), Qt::red));
        QVERIFY(MetafileSize(QByteArray("not a metafile")).isEmpty());
        QVERIFY(RenderMetafile(QByteArray("not a metafile"), QSize(10, 10)).isNull());
    }

    void enhancedMetafileIsRendered_data()
    {
        QTest::addColumn<QByteArray>("emf");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("painted"); // when drawn at twice its size
        const QByteArray emf = filledRectangleEmf(Qt::red);
        // The frame gives 96 × 48; drawn at 192 × 96 the rectangle from (24, 12) to (72, 36)
        // doubles to start at (48, 24), 96 × 48 in size.
        QTest::newRow("frame around the drawing") << emf << QSize(96, 48) << QRect(48, 24, 96, 48);
        QByteArray withoutFrame = emf;
        // Offsets 24 to 39 hold the frame; without it the bounds, 48 × 24 pixels from (24, 12) to
        // (71, 35), give the size, and the rectangle fills the whole 96 × 48 drawing.
        for (qsizetype at = 24; at < 40; at += 4)
            set32(withoutFrame, at, 0);
        QTest::newRow("bounds alone") << withoutFrame << QSize(48, 24) << QRect(0, 0, 96, 48);
    }
    void enhancedMetafileIsRendered()
    {
        QFETCH(QByteArray, emf);
        QFETCH(QSize, size);
        QFETCH(QRect, painted);
        QCOMPARE(MetafileSize(emf), size);

        const QImage drawn = RenderMetafile(emf, size * 2);
        QCOMPARE(drawn.size(), size * 2);
        QVERIFY(near(drawn.pixel(painted.center()), Qt::red));
        const QRect found = paintedRect(drawn); // within a pixel of where it belongs
        // found must lie within painted grown by one pixel and cover painted shrunk by one,
        // allowing a pixel of rounding on each edge.
        QVERIFY2(painted.adjusted(-1, -1, 1, 1).contains(found) &&
                     found.contains(painted.adjusted(1, 1, -1, -1)),
                 qPrintable(QDebug::toString(found)));

        // Picture files named .emf take the same way, and the views show the stored bytes.
        const SourcePicture decoded = DecodePicture(emf, PictureExtension("logo.emf"), {});
        // Decoding by the .emf extension is expected at three times the size.
        QCOMPARE(decoded.size, size * 3);
        QVERIFY(near(decoded.image.pixel(decoded.image.rect().center()), Qt::red));
        const QImage shown = StoredPictureImage(emf);
        // The stored-picture view is expected at the metafile's own size.
        QCOMPARE(shown.size(), size);
        QVERIFY(near(shown.pixel(shown.rect().center()), Qt::red));
    }

    void unreadableEnhancedMetafileGetsTheDefaultPicture_data()
    {
        QTest::addColumn<QByteArray>("emf");
        QTest::addColumn<QString>("warning"); // what the picture handling logs
        const QString breaksOff = QStringLiteral("breaks off before its end-of-file record");
        const QByteArray emf = filledRectangleEmf(Qt::red);
        QTest::newRow("cut short") << emf.chopped(30) << breaksOff;
        // The first 108 bytes are the header alone, with no records after it.
        QTest::newRow("header alone") << emf.left(108) << breaksOff;
        QByteArray zeroRecord = emf;
        // Offset 112 is the first record's size field.
        set32(zeroRecord, 108 + 4, 0); // the first record after the header claims no bytes
        QTest::newRow("record of no size") << zeroRecord << breaksOff;
        // 88 bytes keep the signature at 40 and the frame, followed by filler.
        QTest::newRow("signature then noise")
            << emf.left(88) + QByteArray(400, char(0xA5)) << breaksOff;
        QByteArray nothingDrawn = emf;
        // Offsets 8 to 23 hold the bounds.
        for (qsizetype at = 8; at < 24; at += 4)
            set32(nothingDrawn, at, 0); // bounds of no width and no height
        QTest::newRow("nothing drawn") << nothingDrawn << QStringLiteral("draws nothing");
        QByteArray secondHeader = emf;
        set32(secondHeader, 108, 1); // the first record after the header calls itself one
        QTest::newRow("second header") << secondHeader << QStringLiteral("could not be converted");
    }
    void unreadableEnhancedMetafileGetsTheDefaultPicture()
    {
        QFETCH(QByteArray, emf);
        QFETCH(QString, warning);
        // Escaped so the text matches literally; ignoreMessage also fails the test when the
        // warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(RenderMetafile(emf, QSize(96, 48)).isNull());

        QImage fallback(40, 30, QImage::Format_RGB32);
        fallback.fill(Qt::magenta);
        const PreparedPicture prepared =
            PreparePicture({emf, ".EMF"}, QSize(200, 150), {}, true, fallback);
        QVERIFY(!prepared.decoded);
        // The shown picture is expected at 41 × 31 from the 40 × 30 fallback, magenta at its
        // centre.
        QCOMPARE(prepared.shown.size(), QSize(41, 31));
        QVERIFY(near(prepared.shown.pixel(20, 15), Qt::magenta));
        // The icon is a BMP, checked with a looser tolerance of 24.
        QVERIFY(near(QImage::fromData(prepared.icon, "bmp").pixel(24, 24), Qt::magenta, 24));
    }
};

// QTEST_MAIN creates a full application object, unlike the packaging test's QTEST_GUILESS_MAIN.
QTEST_MAIN(PictureDecodingTest)
#include "tst_PictureDecoding.moc"
