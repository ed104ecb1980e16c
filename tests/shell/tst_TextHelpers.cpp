/*
 * Table-driven checks of text helpers: integer and token extraction, padding, duration and size
 * formatting, date text, name simplification, tails, GUID generation and decoding of file bytes.
 * Each row gives an input and the expected output, and QFETCH names must match the addColumn
 * names. Most helpers depend only on their arguments; DurationText also reads the global
 * translation table and interface language, so its Portuguese test restores both before comparing.
 */
#include "TextHelpers.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QRegularExpression>
#include <QTest>

class TestTextHelpers : public QObject {
    Q_OBJECT

private slots:
    void takeInteger_data();
    void takeInteger();
    void nextToken_data();
    void nextToken();
    void paddedNumber_data();
    void paddedNumber();
    void durationText_data();
    void durationText();
    void durationTextInPortuguese();
    void sizeText_data();
    void sizeText();
    void dateTimeText();
    void simplifyName_data();
    void simplifyName();
    void tailFrom();
    void newGuidText();
    void decodeFileText_data();
    void decodeFileText();
};

// TakeInteger removes everything up to and including the first number, sign included; a value
// outside int range gives 0 but still consumes its digits, as "99999999999;" leaves ";", and a
// lone sign gives 0 with nothing left.
void TestTextHelpers::takeInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("rest");
    QTest::newRow("digits between words") << "abc12def" << 12 << "def";
    QTest::newRow("no digits") << "abc" << 0 << "";
    QTest::newRow("negative") << "x-7y" << -7 << "y";
    QTest::newRow("plus sign") << "a+30 b" << 30 << " b";
    QTest::newRow("sign without digits") << "+" << 0 << "";
    QTest::newRow("first number only") << "3 and 4" << 3 << " and 4";
    QTest::newRow("too large") << "99999999999;" << 0 << ";";
}

void TestTextHelpers::takeInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, rest);
    // FirstInteger runs first because TakeInteger changes text in place.
    QCOMPARE(FirstInteger(text), value);
    QCOMPARE(TakeInteger(text), value);
    QCOMPARE(text, rest);
}

// NextToken returns the text before the first separator and removes both from the input; with no
// separator the whole text is returned and the input is emptied.
void TestTextHelpers::nextToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::newRow("first of several") << "a;b;c"
                                      << ";"
                                      << "a"
                                      << "b;c";
    QTest::newRow("longer separator") << "key::value"
                                      << "::"
                                      << "key"
                                      << "value";
    QTest::newRow("empty token") << ";b"
                                 << ";"
                                 << ""
                                 << "b";
    QTest::newRow("no separator") << "abc"
                                  << ";"
                                  << "abc"
                                  << "";
}

void TestTextHelpers::nextToken()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QCOMPARE(NextToken(text, separator), token);
    QCOMPARE(text, rest);
}

// The number is right-aligned with spaces to width and never cut, so 123456 at width 3 stays
// whole.
void TestTextHelpers::paddedNumber_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << qint64(42) << 5 << "   42";
    QTest::newRow("negative") << qint64(-42) << 4 << " -42";
    QTest::newRow("no padding") << qint64(42) << 0 << "42";
    QTest::newRow("wider than width") << qint64(123456) << 3 << "123456";
}

void TestTextHelpers::paddedNumber()
{
    QFETCH(qint64, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(PaddedNumber(value, width), text);
}

// Seconds are always printed; once a larger unit appears every smaller one follows even at zero,
// so 3605 gives 1 h., 0 m., 5 sec.; texts without days start with a space.
void TestTextHelpers::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds only") << qint64(7) << " 7 sec.";
    QTest::newRow("minutes") << qint64(75) << " 1 m. 15 sec.";
    QTest::newRow("hours, no minutes") << qint64(3605) << " 1 h. 0 m. 5 sec.";
    QTest::newRow("days") << qint64(2 * 86400 + 60) << "2 days 0 h. 1 m. 0 sec.";
    QTest::newRow("nothing") << qint64(0) << " 0 sec.";
}

void TestTextHelpers::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(DurationText(seconds), text);
}

// Only "days" and "sec." are in the table, so "h." and "m." stay English; the globals are restored
// before QCOMPARE, which returns early on failure.
void TestTextHelpers::durationTextInPortuguese()
{
    Translations().add(QStringLiteral("days"), QStringLiteral("dias"));
    Translations().add(QStringLiteral("sec."), QStringLiteral("seg."));
    SetInterfaceIsEnglish(false);
    const QString text = DurationText(86400 + 3);
    SetInterfaceIsEnglish(true);
    Translations().clear();
    QCOMPARE(text, QStringLiteral("1 dias 0 h. 0 m. 3 seg."));
}

// Below 1024 the count is printed whole; above, it is divided by 1024 per unit with one decimal,
// right-aligned to six places: 1536 is 1.5 K. 1048575 bytes rounds to 1024.0 yet stays in K
// because it is below 1 << 20, and past T no larger unit exists, so 2000 T stays in T.
void TestTextHelpers::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qint64(512) << "512 bytes";
    QTest::newRow("just below a K") << qint64(1023) << "1023 bytes";
    QTest::newRow("K") << qint64(1536) << "   1.5 Kbytes";
    QTest::newRow("just below an M") << qint64((1 << 20) - 1) << "1024.0 Kbytes";
    QTest::newRow("M") << qint64(5 << 20) << "   5.0 Mbytes";
    QTest::newRow("G") << (qint64(3) << 30) + (qint64(1) << 29) << "   3.5 Gbytes";
    QTest::newRow("T") << (qint64(1) << 40) << "   1.0 Tbytes";
    QTest::newRow("beyond T") << (qint64(2000) << 40) << "2000.0 Tbytes";
}

void TestTextHelpers::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(SizeText(bytes, QStringLiteral("bytes")), text);
}

void TestTextHelpers::dateTimeText()
{
    QCOMPARE(DateTimeText(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
             QStringLiteral("2024-03-05 07:08:09"));
    // An invalid QDateTime yields a fixed text rather than an empty one.
    QCOMPARE(DateTimeText(QDateTime()), QStringLiteral("2000-01-01 10:10:10"));
}

// Spaces become underscores and only lowercase accented letters lose their accents; capital
// accented letters and ü pass through, while plain capitals such as X are lowered. Control
// characters at the ends are dropped rather than turned into underscores.
void TestTextHelpers::simplifyName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("simple");
    QTest::newRow("spaces and accents") << " João Açores "
                                        << "_joao_acores_";
    QTest::newRow("every accented letter") << "áàãâäéèêëíìîïóòôõöúùûç"
                                           << "aaaaaeeeeiiiiooooouuuc";
    QTest::newRow("capitals and u with diaeresis stay") << "ÁÇÜüX"
                                                        << "ÁÇÜüx";
    QTest::newRow("control characters at the ends") << "\tAna\r\n"
                                                    << "ana";
}

void TestTextHelpers::simplifyName()
{
    QFETCH(QString, text);
    QFETCH(QString, simple);
    QCOMPARE(SimplifyName(text), simple);
}

void TestTextHelpers::tailFrom()
{
    // The position counts from 1; a position past the end gives a null QString.
    QCOMPARE(TailFrom(QStringLiteral("abcdef"), 3), QStringLiteral("cdef"));
    QCOMPARE(TailFrom(QStringLiteral("abc"), 1), QStringLiteral("abc"));
    QCOMPARE(TailFrom(QStringLiteral("abc"), 9), QString());
}

void TestTextHelpers::newGuidText()
{
    // A version 4 UUID in capitals without braces: the third group opens with 4 and the fourth
    // with 8, 9, A or B.
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    const QString first = NewGuidText();
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QVERIFY(NewGuidText() != first);
}

// UTF-8 input is decoded as such, otherwise as Windows-1252. The large rows exceed a megabyte,
// 200000 lines of 11 or 8 bytes, and since the halves are judged separately, an invalid byte in
// the second half does not change how the first is read.
void TestTextHelpers::decodeFileText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Jo\xc3\xa3o") << QStringLiteral("João");
    QTest::newRow("Windows-1252") << QByteArray("Jo\xe3o \x80\x96") << QStringLiteral("João €–");
    // Files of over a megabyte are decoded in two halves, cut after a line feed.
    const int lines = 200000;
    QTest::newRow("large UTF-8") << QByteArray("Jo\xc3\xa3o;Zo\xc3\xab\n").repeated(lines)
                                 << QStringLiteral("João;Zoë\n").repeated(lines);
    QTest::newRow("large, Windows-1252 in the second half only")
        << QByteArray("Ana;Rui\n").repeated(lines) + "Jo\xe3o\n"
        << QStringLiteral("Ana;Rui\n").repeated(lines) + QStringLiteral("João\n");
    // Only the byte order mark that opens the file is dropped, not one that opens the half.
    QTest::newRow("large, byte order marks")
        << QByteArray("\xef\xbb\xbf"
                      "Ana\n")
               .repeated(lines)
        << (QStringLiteral("\ufeffAna\n").repeated(lines)).mid(1);
}

void TestTextHelpers::decodeFileText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeFileText(bytes), text);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_TextHelpers.moc"
