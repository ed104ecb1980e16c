/*
 * Checks that UnscrambleText restores whatever ScrambleText produced, for texts that are empty,
 * quoted, full of control codes, accented, outside the basic plane, full of line ends, or long.
 * The scrambled form must be printable, free of apostrophes and above the Latin-1 range, with a
 * repeated letter scrambled differently at each position.
 */
#include "PasswordScramble.h"

#include <QTest>

class TestPasswordScramble : public QObject {
    Q_OBJECT

private slots:
    void roundTrips_data();
    void roundTrips();
    void hidesTheText();
};

void TestPasswordScramble::roundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("secret");
    QTest::newRow("apostrophes") << QStringLiteral("'it''s'");
    QTest::newRow("codes 28 and 29") << QStringLiteral("a\x1c b\x1d c'");
    QTest::newRow("accents") << QStringLiteral("João Açores ç");
    // The key symbol is one code point stored as two UTF-16 units, which must come back as a pair.
    QTest::newRow("outside the basic plane") << QStringLiteral("key 🔑 end");
    QTest::newRow("line ends and tabs") << QStringLiteral("a\r\nb\tc");
    QTest::newRow("long") << QString(600, QLatin1Char('z'));
}

void TestPasswordScramble::roundTrips()
{
    QFETCH(QString, text);
    QCOMPARE(UnscrambleText(ScrambleText(text)), text);
}

void TestPasswordScramble::hidesTheText()
{
    const QString text = QStringLiteral("aaaa'\r\n\x1c\x1d");
    const QString scrambled = ScrambleText(text);
    for (const QChar c : scrambled) {
        QVERIFY2(c.isPrint() && c != QLatin1Char('\''), qPrintable(QString::number(c.unicode())));
        QVERIFY(c.unicode() > 0xFF); // nothing of the plain Latin-1 range shows through
    }
    // The same letter scrambles differently at each position.
    QCOMPARE(QSet<QChar>(scrambled.begin(), scrambled.begin() + 4).size(), 4);
}

QTEST_GUILESS_MAIN(TestPasswordScramble)
#include "tst_PasswordScramble.moc"
