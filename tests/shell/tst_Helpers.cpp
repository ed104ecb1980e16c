/*
 * Unit tests for small shared helpers: range checks, guarded division, fitting a rectangle to a
 * picture, contrasting colours, pictures read out of icon files, file size and stream copy,
 * starting a program, the system clock and day numbers. Two local helpers prepare the inputs.
 * iconFile assembles a multi-picture icon from single-picture ones. zoneSetTo changes TZ for the
 * length of a test and then restores it. Each _data table feeds the check of the same name, which
 * runs once per row.
 */
#include "Clock.h"
#include "DayNumber.h"
#include "FileHelpers.h"
#include "GraphicsHelpers.h"
#include "NumberHelpers.h"
#include "ProcessHelpers.h"
#include "ProgramHome.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

namespace {

// One icon file holding the given pictures, built from the single-picture files Qt writes.
QByteArray iconFile(const QList<QImage>& pictures)
{
    // The icon header is six bytes: a zero reserved word, type 1 at offset 2 and the picture count
    // at offset 4, all little-endian.
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(pictures.size()), header.data() + 4);
    QByteArray entries;
    QByteArray data;
    // Picture data starts after the header and one 16-byte directory entry per picture; for two
    // pictures that is 6 + 32 = 38.
    const int dataStart = 6 + 16 * int(pictures.size());
    for (const QImage& picture : pictures) {
        QBuffer single;
        single.open(QIODevice::WriteOnly);
        QImageWriter(&single, "ico").write(picture);
        // A single-picture file holds its only directory entry at bytes 6 to 21, with the picture
        // data right after it.
        QByteArray entry = single.data().mid(6, 16);
        // Bytes 12 to 15 of an entry give the picture's offset in the file, so they are rewritten
        // to where this picture lands in the combined data.
        qToLittleEndian<quint32>(quint32(dataStart + data.size()), entry.data() + 12);
        entries += entry;
        data += single.data().mid(6 + 16);
    }
    return header + entries + data;
}

// Sets the time zone, given as TZ takes it, until the answer goes out of scope.
auto zoneSetTo(const QByteArray& zone)
{
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", zone);
    // The guard puts back the previous TZ, or removes TZ if none was set, so later tests see the
    // environment unchanged.
    return qScopeGuard([hadZone, previous] {
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
    });
}

} // namespace

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void inRange_data();
    void inRange();
    void safeDivide_data();
    void safeDivide();
    void fitRectToPicture_data();
    void fitRectToPicture();
    void contrastColor_data();
    void contrastColor();
    void iconBitmap();
    void fileSizeAndStreamCopy();
    void runProgram();
    void systemClockFollowsTheZone_data();
    void systemClockFollowsTheZone();
    void dayNumbersKeepTheClockTime_data();
    void dayNumbersKeepTheClockTime();
};

void TestHelpers::inRange_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("inside");
    // Both ends count as inside the range 10 to 20.
    QTest::newRow("low end") << qint64(10) << true;
    QTest::newRow("high end") << qint64(20) << true;
    QTest::newRow("below") << qint64(9) << false;
    QTest::newRow("above") << qint64(21) << false;
}

void TestHelpers::inRange()
{
    QFETCH(qint64, value);
    QFETCH(bool, inside);
    QCOMPARE(InRange(value, 10, 20), inside);
}

void TestHelpers::safeDivide_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("quotient");
    QTest::newRow("exact") << 12 << 4 << 3;
    QTest::newRow("remainder dropped") << 7 << 2 << 3;
    // Division truncates toward zero, so -7 / 2 is -3.
    QTest::newRow("negative toward zero") << -7 << 2 << -3;
    // Dividing by zero, and INT_MIN by -1, whose true result overflows int, both give INT_MAX.
    QTest::newRow("by zero") << 5 << 0 << std::numeric_limits<int>::max();
    QTest::newRow("zero by zero") << 0 << 0 << std::numeric_limits<int>::max();
    QTest::newRow("overflow held")
        << std::numeric_limits<int>::min() << -1 << std::numeric_limits<int>::max();
}

void TestHelpers::safeDivide()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, quotient);
    QCOMPARE(SafeDivide(a, b), quotient);
}

void TestHelpers::fitRectToPicture_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("pictureHeight");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<QRect>("fitted");
    // The picture keeps its proportions, centred in the rectangle: a picture 100 high and 50 wide
    // in a 200 by 100 space becomes 50 by 100 at x 75.
    QTest::newRow("narrower picture")
        << QRect(0, 0, 200, 100) << 100 << 50 << QRect(75, 0, 50, 100);
    QTest::newRow("wider picture") << QRect(0, 0, 100, 200) << 50 << 100 << QRect(0, 75, 100, 50);
    // 30 * 10 / 7 is about 42.86, which rounds to a width of 43, and (101 - 43) / 2 = 29 gives the
    // left edge.
    QTest::newRow("odd space, rounded width")
        << QRect(0, 0, 101, 30) << 7 << 10 << QRect(29, 0, 43, 30);
    QTest::newRow("same proportions")
        << QRect(0, 0, 200, 100) << 50 << 100 << QRect(0, 0, 200, 100);
    // A picture or a rectangle with no extent leaves the rectangle as it was.
    QTest::newRow("empty picture") << QRect(0, 0, 200, 100) << 0 << 100 << QRect(0, 0, 200, 100);
    QTest::newRow("empty rectangle") << QRect(0, 0, 0, 100) << 50 << 100 << QRect(0, 0, 0, 100);
}

void TestHelpers::fitRectToPicture()
{
    QFETCH(QRect, rect);
    QFETCH(int, pictureHeight);
    QFETCH(int, pictureWidth);
    QFETCH(QRect, fitted);
    FitRectToPicture(rect, pictureHeight, pictureWidth);
    QCOMPARE(rect, fitted);
}

void TestHelpers::contrastColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("contrast");
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    // Each channel becomes 255 minus itself: 192, 220, 192 gives 63, 35, 63.
    QTest::newRow("money green") << QColor(192, 220, 192) << QColor(63, 35, 63);
    QTest::newRow("red") << QColor(255, 0, 0) << QColor(0, 255, 255);
}

void TestHelpers::contrastColor()
{
    QFETCH(QColor, color);
    QFETCH(QColor, contrast);
    QCOMPARE(ContrastColor(color), contrast);
}

void TestHelpers::iconBitmap()
{
    ProgramHome home;
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QImage large(32, 32, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    const QString path = home.filePath(QStringLiteral("two.ico"));
    writeFile(path, iconFile({small, large}));

    // Index -1 asks only for the number of pictures, with no bitmap.
    const IconPicture count = IconBitmap(path, -1);
    QCOMPARE(count.count, 2);
    QVERIFY(count.bitmap.isNull());
    const IconPicture second = IconBitmap(path, 1);
    QCOMPARE(second.bitmap.size(), QSize(32, 32));
    QCOMPARE(second.bitmap.pixelColor(5, 5), QColor(Qt::blue));
    // An index past the last picture gives a null bitmap, and a missing file counts no pictures.
    QVERIFY(IconBitmap(path, 2).bitmap.isNull());
    QCOMPARE(IconBitmap(home.filePath(QStringLiteral("missing.ico")), 0).count, 0);
}

void TestHelpers::fileSizeAndStreamCopy()
{
    ProgramHome home;
    const QString source = home.filePath(QStringLiteral("source.bin"));
    const QString copy = home.filePath(QStringLiteral("copy.bin"));
    QByteArray content(200000, 'v');
    content[150000] = 'x';
    writeFile(source, content);
    writeFile(copy, QByteArray(300000, 'o')); // a longer file is replaced, not overwritten
    QCOMPARE(FileSizeOf(source), qint64(content.size()));
    QCOMPARE(FileSizeOf(home.filePath(QStringLiteral("missing"))), qint64(0));
    // A directory, like a missing file, reports size 0.
    QCOMPARE(FileSizeOf(home.path()), qint64(0));
    QVERIFY(CopyFileStream(source, copy));
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    // The content matches exactly, so nothing of the longer 300000-byte file remains past 200000
    // bytes.
    QCOMPARE(copied.readAll(), content);
    QVERIFY(!CopyFileStream(home.filePath(QStringLiteral("missing")), copy));
}

void TestHelpers::runProgram()
{
    ProgramHome home;
    const QString marker = home.filePath(QStringLiteral("ran it"));
    // A started program gives a result above 0; the command runs on its own, so the test waits for
    // its marker file.
    QVERIFY(RunProgram(QStringLiteral("touch \"%1\"").arg(marker)) > 0);
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(marker); }));
    // A program that cannot start, or an empty command, gives 0.
    QCOMPARE(RunProgram(QStringLiteral("/no/such/program")), qint64(0));
    QCOMPARE(RunProgram(QString()), qint64(0));
}

void TestHelpers::systemClockFollowsTheZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("offset"); // seconds east of UTC
    QTest::newRow("UTC") << QByteArray("UTC0") << 0;
    // TZ counts offsets west of UTC, so -5:45 in the TZ text means 5 h 45 min east, 20700 seconds.
    QTest::newRow("east, with minutes") << QByteArray("<+0545>-5:45") << 5 * 3600 + 45 * 60;
    QTest::newRow("west") << QByteArray("<-03>3") << -3 * 3600;
}

void TestHelpers::systemClockFollowsTheZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, offset);
    const auto restore = zoneSetTo(zone);
    const SystemClock clock;
    // The clock reads the zone once a second.
    QVERIFY(QTest::qWaitFor([&] { return clock.now().offsetFromUtc() == offset; }, 3000));
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = clock.now();
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(before.offsetFromUtc(), offset);
    // The clock's reading must fall between two system readings taken around it, dates included.
    QVERIFY(before <= now && now <= after);
    QVERIFY(before.date() <= now.date() && now.date() <= after.date());
}

void TestHelpers::dayNumbersKeepTheClockTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<double>("dayNumber");
    const auto at = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    // Day 0 is 1899-12-30 00:00, and the fraction is the part of the day shown on the clock, so
    // 18:00 adds 0.75.
    QTest::newRow("epoch") << at(1899, 12, 30, 0, 0) << 0.0;
    QTest::newRow("a plain day") << at(2024, 3, 15, 18, 0) << 45366.75;
    // The zone string moves clocks forward on the last Sunday of March and back on the last Sunday
    // of October; 2024-03-31 and 2024-10-27 are those days, and their fractions still follow the
    // clock time, not the elapsed hours.
    QTest::newRow("after the clocks go forward") << at(2024, 3, 31, 18, 0) << 45382.75;
    QTest::newRow("after the clocks go back") << at(2024, 10, 27, 6, 0) << 45592.25;
    // Before the epoch the time of day is added away from zero: the day before at 06:00 is -1.25,
    // not -0.75.
    QTest::newRow("before the epoch") << at(1899, 12, 29, 6, 0) << -1.25;
}

// Day numbers hold the time the clock showed; a zone that changes its clocks twice a year
// must not move it by an hour on those days.
void TestHelpers::dayNumbersKeepTheClockTime()
{
    QFETCH(QDateTime, time);
    QFETCH(double, dayNumber);
    const auto restore = zoneSetTo("WET0WEST,M3.5.0/1,M10.5.0");
    const QDateTime local(time.date(), time.time());
    // Both directions are checked so that a value comes back to the same clock time even on the
    // change days.
    QCOMPARE(DayNumber::fromDateTime(local), dayNumber);
    QCOMPARE(DayNumber::toDateTime(dayNumber), local);
    QCOMPARE(DayNumber::toDateTime(dayNumber).time(), time.time());
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_Helpers.moc"
