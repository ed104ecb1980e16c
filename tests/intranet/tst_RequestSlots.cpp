/*
 * Data-driven Qt tests pin down three helpers. RequestSlots::fromEntries turns "hN=value" entries
 * into numbered slots that h() reads back. PageText escapes markup characters for HTML or for WML.
 * QueryValue encodes a value so that it cannot split into further query parameters. Each _data
 * function adds one row per case, and the matching test fetches the columns by name and compares
 * the result of a single call with the expected string.
 */
#include "PageText.h"
#include "RequestSlots.h"

#include <QtTest>

class RequestSlotsTest : public QObject {
    Q_OBJECT

private slots:
    void entriesFillSlots_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringList{"h1=directory"} << 1 << "directory";
        QTest::newRow("text after the number is skipped") << QStringList{"h1x=5"} << 1 << "5";
        QTest::newRow("capital H is ignored") << QStringList{"H1=photo"} << 1 << "";
        // Both entries are given so that slot 5 can only come from h5, not from a reading of h50
        // that stops early.
        QTest::newRow("h50 is ignored") << QStringList{"h50=x", "h5=y"} << 5 << "y";
        // Slot 1 is checked so that an index of 0 is not shifted into the first slot.
        QTest::newRow("h0 is ignored, nothing leaks into h1") << QStringList{"h0=x"} << 1 << "";
        QTest::newRow("a later entry wins") << QStringList{"h2=a", "h2=b"} << 2 << "b";
        QTest::newRow("only the first = splits") << QStringList{"h2=a=b"} << 2 << "a=b";
        QTest::newRow("without = ignored") << QStringList{"h3"} << 3 << "";
        QTest::newRow("a sign is read with its digits") << QStringList{"h+7=x"} << 7 << "x";
        // "hx" has no digits and reads as 0, which is dropped like h0, so slot 1 stays empty.
        QTest::newRow("no number at all reads as 0") << QStringList{"hx=x"} << 1 << "";
        // The digits overflow any int, and slot 9 must stay empty rather than take a wrapped or
        // clamped index.
        QTest::newRow("a huge number is out of range")
            << QStringList{"h99999999999999999999=x"} << 9 << "";
        // There are 49 copies of h1=early and then h1=late. A later entry normally wins, so slot 1
        // still reading "early" shows that the fiftieth entry was never read.
        QStringList fifty;
        for (int i = 0; i < 49; ++i)
            fifty << "h1=early";
        fifty << "h1=late";
        QTest::newRow("only the first 49 entries are read") << fifty << 1 << "early";
    }

    void entriesFillSlots()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, slot);
        QFETCH(QString, value);
        // An unfilled slot reads as an empty string, which every row expecting "" relies on.
        QCOMPARE(RequestSlots::fromEntries(entries).h(slot), value);
    }

    void pageTextEscapesMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wml");
        QTest::addColumn<QString>("escaped");
        // In HTML mode each of <, >, ", & and ' becomes an entity, while $ passes untouched.
        QTest::newRow("script") << "<script>\"x\"&'y'" << false
                                << "&lt;script&gt;&quot;x&quot;&amp;&#39;y&#39;";
        QTest::newRow("dollar in HTML") << "$a" << false << "$a";
        // Only with wml set is $ doubled, so the same text gives two different results.
        QTest::newRow("dollar in WML is doubled") << "$a" << true << "$$a";
    }

    void pageTextEscapesMarkup()
    {
        QFETCH(QString, text);
        QFETCH(bool, wml);
        QFETCH(QString, escaped);
        QCOMPARE(PageText(text, wml), escaped);
    }

    void queryValueKeepsParametersApart()
    {
        // & and = are percent-encoded so that "h11=x" stays inside this value instead of becoming
        // a parameter of its own. The space becomes %20, while the colon and backslash pass
        // unchanged.
        QCOMPARE(QueryValue("GROUP:\\A&h11=x y"), QStringLiteral("GROUP:\\A%26h11%3Dx%20y"));
    }
};

QTEST_GUILESS_MAIN(RequestSlotsTest)
#include "tst_RequestSlots.moc"
