// The column search must mark exactly the slots a slot-by-slot search would: never through an
// occurrence that runs from one contact's text into the next, whatever the slot sizes and
// wherever the vectorised and the plain parts of the search meet.
#include "FoldedColumnScan.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

struct Column {
    std::u16string text;
    std::vector<quint32> ends;

    explicit Column(const std::vector<std::u16string>& texts)
    {
        for (const std::u16string& t : texts) {
            text += t;
            ends.push_back(quint32(text.size()));
        }
    }
    FoldedColumnView view() const { return {text, ends.data(), int(ends.size())}; }
};

std::vector<std::uint8_t> slotBySlot(const std::vector<std::u16string>& texts,
                                     const std::u16string& needle)
{
    std::vector<std::uint8_t> marks;
    for (const std::u16string& t : texts)
        marks.push_back(t.find(needle) != std::u16string::npos);
    return marks;
}

QString shown(const std::vector<std::uint8_t>& marks)
{
    QString text;
    for (std::uint8_t mark : marks)
        text += mark ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

class tst_FoldedColumnScan : public QObject {
    Q_OBJECT
private slots:
    void marksTheSlotsHoldingTheNeedle_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("marks");
        QTest::newRow("one letter") << QStringList{"ANA", "RUI", "", "MARTA"} << "A" << "1001";
        QTest::newRow("across two slots") << QStringList{"SILV", "A", "SILVA"} << "SILVA" << "001";
        QTest::newRow("across an empty slot") << QStringList{"MAR", "", "TA"} << "MARTA" << "000";
        QTest::newRow("last characters") << QStringList{"JOSE MARIA SOUSA", "X"} << "SOUSA" << "10";
        QTest::newRow("needle longer than every slot") << QStringList{"AB", "CD"} << "ABCD" << "00";
        QTest::newRow("accented letters stay as they are")
            << QStringList{"JOSÉ", "JOSE"} << "JOSÉ" << "10";
        QTest::newRow("long slots, match past the first block")
            << QStringList{"AAAAAAAAAAAAAAAAAAAAAAAAB", "AAAAAAAAAAAAAAAAAAAAAAAAAA"} << "AAB" << "10";
    }
    void marksTheSlotsHoldingTheNeedle()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, needle);
        QFETCH(QString, marks);
        std::vector<std::u16string> slotTexts;
        for (const QString& t : texts)
            slotTexts.push_back(t.toStdU16String());
        const Column column(slotTexts);
        std::vector<std::uint8_t> found(slotTexts.size(), 0);
        markAllSlotsHolding(column.view(), needle.toStdU16String(), found);
        QCOMPARE(shown(found), marks);
    }

    // Many random short texts over a small alphabet, so that near-misses and occurrences across
    // slot borders are common; large enough to be split between threads.
    void agreesWithSlotBySlotSearch()
    {
        QRandomGenerator random(7);
        std::vector<std::u16string> texts;
        for (int n = 0; n < 60000; ++n) {
            std::u16string t;
            const int length = random.bounded(0, 24);
            for (int c = 0; c < length; ++c)
                t.push_back(char16_t(u'A' + random.bounded(4)));
            texts.push_back(t);
        }
        const Column column(texts);
        for (const std::u16string needle : {u"A", u"AB", u"DCB", u"ABCDA", u"AAAAAAAAAA"}) {
            std::vector<std::uint8_t> found(texts.size(), 0);
            markAllSlotsHolding(column.view(), needle, found);
            QCOMPARE(shown(found), shown(slotBySlot(texts, needle)));
        }
    }
};

QTEST_GUILESS_MAIN(tst_FoldedColumnScan)
#include "tst_FoldedColumnScan.moc"
