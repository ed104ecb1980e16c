#include "TextHelpers.h"

#include <QTest>

class TestTextHelpers : public QObject {
    Q_OBJECT

private slots:
    void takeInteger_data();
    void takeInteger();
    void decodeFileText_data();
    void decodeFileText();
};

void TestTextHelpers::takeInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits between words") << "abc12def" << 12;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("negative") << "x-7y" << -7;
    QTest::newRow("sign without digits") << "+" << 0;
    QTest::newRow("too large") << "99999999999" << 0;
}

void TestTextHelpers::takeInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(TakeInteger(text), value);
}

void TestTextHelpers::decodeFileText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Jo\xc3\xa3o") << QStringLiteral("João");
    QTest::newRow("Windows-1252") << QByteArray("Jo\xe3o \x80\x96") << QStringLiteral("João €–");
}

void TestTextHelpers::decodeFileText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeFileText(bytes), text);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_TextHelpers.moc"
