/*
 * Checks ParseServiceList on answers shaped like the service's pages. A first "Array(" block holds
 * quoted hidden texts and a second holds display texts; lines are joined by CR LF, and each block
 * ends with a line holding a single quote. The hidden helper builds fixed-width hidden texts: key
 * padded to 8, id to 36 and uid to 36. The table rows cover ordering, leading blanks and commas,
 * HTML entities, blocks of unequal size, cut-off input and pages without a list. The other two
 * tests check ServiceEntry's column accessors and readOnlineFolders.
 */
#include "ServiceList.h"

#include <QTest>

namespace {

QString hidden(const QString& key, const QString& id, const QString& uid)
{
    // For example, hidden("Name", "1", "U1") is "Name" plus 4 blanks, "1" plus 35 blanks and "U1"
    // plus 34 blanks, 80 characters in all. Longer parts are not cut, because leftJustified does
    // not truncate by default.
    return key.leftJustified(8, QLatin1Char(' ')) + id.leftJustified(36, QLatin1Char(' ')) +
           uid.leftJustified(36, QLatin1Char(' '));
}

// An answer as the service's page writes it, lines joined by CR LF.
QString answer(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

using Entries = QList<ServiceEntry>;

} // namespace

class tst_ServiceList : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void readsColumns();
    void splitsGroupsFromFolders();
};

void tst_ServiceList::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("expected");
    const QString a = hidden(QStringLiteral("Name"), QStringLiteral("1"), QStringLiteral("U1"));
    const QString b = hidden(QStringLiteral("Phone-H"), QStringLiteral("2"), QStringLiteral("U2"));
    // The expected hidden values are trimmed, so the parser must drop the trailing padding after
    // the uid column.
    const QString at = a.trimmed(), bt = b.trimmed();

    QTest::newRow("two entries") << answer({"var h = new Array(", '"' + a + '"', '"' + b + '"',
                                            "\"", "var d = new Array(", "\"Ann Lee\"",
                                            "\"555 1234\"", "\"", ""})
                                 << Entries{{"Ann Lee", at}, {"555 1234", bt}};
    QTest::newRow("lines opening with a blank or comma")
        << answer({"Array(", '"' + a + '"', ",\"" + b + '"', "\"", "Array(", " \"one\"", ",\"two\"",
                   "\"", ""})
        << Entries{{"one", at}, {"two", bt}};
    QTest::newRow("angle brackets in display texts")
        << answer(
               {"Array(", '"' + a + '"', "\"", "Array(", "\"Ann &#60;ann@x.com&#62;\"", "\"", ""})
        << Entries{{"Ann <ann@x.com>", at}};
    QTest::newRow("only the first block: hidden texts, empty displays")
        << answer({"Array(", '"' + a + '"', '"' + b + '"', "\"", "</SCRIPT>"})
        << Entries{{"", at}, {"", bt}};
    // One hidden text faces three display texts. The first display pairs with it, the second comes
    // with an empty hidden text, and the third is dropped.
    QTest::newRow(
        "more display texts than hidden ones: the closing line takes one, the rest are dropped")
        << answer({"Array(", '"' + a + '"', "\"", "Array(", "\"x\"", "\"y\"", "\"z\"", "\"", ""})
        << Entries{{"x", at}, {"y", ""}};
    QTest::newRow("fewer display texts than hidden ones")
        << answer({"Array(", '"' + a + '"', '"' + b + '"', "\"", "Array(", "\"x\"", "\"", ""})
        << Entries{{"x", at}, {"", bt}};
    QTest::newRow("blanks and control characters trimmed")
        << answer({"Array(", "\"\t" + a + " \"", "\"", "Array(", "\"  Ann \x01\"", "\"", ""})
        << Entries{{"Ann", at}};
    QTest::newRow("empty list") << answer({"Array(", "\"", "Array(", "\"", ""}) << Entries{};
    QTest::newRow("no Array(") << QStringLiteral("<HTML><BODY>Login failed</BODY></HTML>")
                               << Entries{};
    // Without CR LF the text has no line breaks, so nothing is found, even when bare LF separates
    // the parts.
    QTest::newRow("no line breaks") << QStringLiteral("Array(\"a\" \"b\"") << Entries{};
    QTest::newRow("bare line feeds are not line breaks")
        << QStringLiteral("Array(\n\"a\"\n\"\nArray(\n\"x\"\n\"\n") << Entries{};
    // A cut inside the second entry keeps only the complete first one, which has no display text.
    QTest::newRow("cut off in the middle of an entry")
        << answer({"Array(", '"' + a + '"', "\"" + b.left(20)}) << Entries{{"", at}};
    QTest::newRow("cut off right after a line break")
        << answer({"Array(", '"' + a + '"', ""}) << Entries{{"", at}};
    QTest::newRow("an HTML error page")
        << QStringLiteral(
               "<HTML>\r\n<HEAD><TITLE>500 Internal Server Error</TITLE></HEAD>\r\n</HTML>\r\n")
        << Entries{};
    QTest::newRow("empty answer") << QString() << Entries{};
}

void tst_ServiceList::parses()
{
    QFETCH(QString, text);
    QFETCH(Entries, expected);
    const Entries entries = ParseServiceList(text);
    QCOMPARE(entries.size(), expected.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].display, expected[i].display);
        QCOMPARE(entries[i].hidden, expected[i].hidden);
    }
}

void tst_ServiceList::readsColumns()
{
    const ServiceEntry entry{QStringLiteral("x"),
                             hidden(QStringLiteral(" Image"), QStringLiteral("OBJECT-ID"),
                                    QStringLiteral("PICTURE-UID"))};
    // key() drops the leading blank before "Image". objectId and uid keep their padding, which is
    // why they are trimmed here. A default entry has an empty uid.
    QCOMPARE(entry.key(), QStringLiteral("Image"));
    QCOMPARE(entry.objectId().trimmed(), QStringLiteral("OBJECT-ID"));
    QCOMPARE(entry.uid().trimmed(), QStringLiteral("PICTURE-UID"));
    QCOMPARE(ServiceEntry{}.uid(), QString());
}

void tst_ServiceList::splitsGroupsFromFolders()
{
    const QString g = QStringLiteral("G").repeated(36), p = QStringLiteral("P").repeated(36),
                  c = QStringLiteral("C").repeated(36);
    // Three folder entries. The display "Family (Contacts)" becomes a group named Family with its
    // id, while "Pictures" and "contacts" stay folders with theirs.
    const OnlineFolders folders = readOnlineFolders(
        answer({"Array(", '"' + hidden("Folder", g, g) + '"', '"' + hidden("Folder", p, p) + '"',
                '"' + hidden("Folder", c, c) + '"', "\"", "Array(", "\"Family (Contacts)\"",
                "\"Pictures\"", "\"contacts\"", "\"", ""}));
    QCOMPARE(folders.groups, (QList<OnlineFolders::Item>{{QStringLiteral("Family"), g}}));
    QCOMPARE(folders.folders, (QList<OnlineFolders::Item>{{QStringLiteral("Pictures"), p},
                                                          {QStringLiteral("contacts"), c}}));
}

QTEST_GUILESS_MAIN(tst_ServiceList)
#include "tst_ServiceList.moc"
