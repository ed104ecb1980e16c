// The column search must mark exactly the found a slot-by-slot search would: never through an
// occurrence that runs from one contact's text into the next, whatever the slot sizes and
// wherever the vectorised and the plain parts of the search meet.
#include "FoldedColumnScan.h"
#include "TextFold.h"

#include <QRandomGenerator>
#include <QTest>
#include <numeric>

namespace {

struct Column {
    std::string text;
    std::vector<quint32> ends;

    explicit Column(const std::vector<std::string>& texts)
    {
        for (const std::string& t : texts) {
            text += t;
            ends.push_back(quint32(text.size()));
        }
        text.append(FoldedColumnView::ScanPadding, '\0');
    }
    FoldedColumnView view() const { return {text.data(), ends.data(), int(ends.size())}; }
};

std::vector<std::uint8_t> slotBySlot(const std::vector<std::string>& texts,
                                     const std::string& needle)
{
    std::vector<std::uint8_t> marks;
    for (const std::string& t : texts)
        marks.push_back(t.find(needle) != std::string::npos);
    return marks;
}

std::vector<std::uint8_t> marksOf(const std::vector<int>& found, size_t count)
{
    std::vector<std::uint8_t> marks(count, 0);
    for (int slot : found)
        marks[size_t(slot)] = 1;
    return marks;
}

std::vector<int> everySlot(size_t count)
{
    std::vector<int> found(count);
    std::iota(found.begin(), found.end(), 0);
    return found;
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
        QTest::newRow("across two found") << QStringList{"SILV", "A", "SILVA"} << "SILVA"
                                          << "001";
        QTest::newRow("across an empty slot") << QStringList{"MAR", "", "TA"} << "MARTA" << "000";
        QTest::newRow("last characters") << QStringList{"JOSE MARIA SOUSA", "X"} << "SOUSA" << "10";
        QTest::newRow("needle longer than every slot") << QStringList{"AB", "CD"} << "ABCD" << "00";
        QTest::newRow("accented letters stay as they are")
            << QStringList{"JOSÉ", "JOSE"} << "JOSÉ" << "10";
        QTest::newRow("long found, match past the first block")
            << QStringList{"AAAAAAAAAAAAAAAAAAAAAAAAB", "AAAAAAAAAAAAAAAAAAAAAAAAAA"} << "AAB"
            << "10";
        QTest::newRow("long texts, found past their first words")
            << QStringList{QString(100, 'B') + "AB", QString(130, 'B'), QString(70, 'B') + "A"}
            << "BA"
            << "101";
        QTest::newRow("wide characters match whole")
            << QStringList{"中文", "文", "攵", "ÉVORA"} << "文"
            << "1100";
        QTest::newRow("a wide character's tail is no character")
            << QStringList{"É", "ÉÉ"} << QString(QChar(0x89)) << "00";
    }
    // Both ways of looking: over the whole column, and slot by slot among marked found.
    void marksTheSlotsHoldingTheNeedle()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, needle);
        QFETCH(QString, marks);
        std::vector<std::string> slotTexts;
        for (const QString& t : texts)
            slotTexts.push_back(unfoldedBytes(t));
        const Column column(slotTexts);
        const std::vector<int> found = slotsHolding(column.view(), unfoldedBytes(needle));
        QCOMPARE(shown(marksOf(found, slotTexts.size())), marks);
        std::vector<int> kept = everySlot(slotTexts.size());
        keepSlotsHolding(column.view(), unfoldedBytes(needle), kept);
        QCOMPARE(kept, found);
    }

    // Many random short texts over a small alphabet, so that near-misses and occurrences across
    // slot borders are common; large enough to be split between threads. Each needle is also
    // looked for only among the found holding the one before, as a narrowed search does.
    void agreesWithSlotBySlotSearch()
    {
        QRandomGenerator random(7);
        std::vector<std::string> texts;
        for (int n = 0; n < 300000; ++n) {
            std::string t;
            const int length = random.bounded(0, 40);
            for (int c = 0; c < length; ++c)
                t.push_back(char('A' + random.bounded(4)));
            texts.push_back(t);
        }
        const Column column(texts);
        std::vector<int> narrowed = everySlot(texts.size());
        std::string previous;
        for (const std::string needle :
             {"A", "AB", "ABCDA", "DCB", "DDCBA", "AAAAAAAAAA", "AAAAAAAAAAAAAAAAAAA"}) {
            const QString expected = shown(slotBySlot(texts, needle));
            const std::vector<int> found = slotsHolding(column.view(), needle);
            QCOMPARE(shown(marksOf(found, texts.size())), expected);
            if (needle.find(previous) != std::string::npos) {
                keepSlotsHolding(column.view(), needle, narrowed);
                QCOMPARE(narrowed, found);
            } else {
                narrowed = found;
            }
            previous = needle;
        }
    }
};

QTEST_GUILESS_MAIN(tst_FoldedColumnScan)
#include "tst_FoldedColumnScan.moc"
