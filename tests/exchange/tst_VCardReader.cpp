/*
 * Tests ParseVCards and ReadVCardFile on one contact written in 2.1, 3.0 and 4.0 styles, each
 * followed by a second card. The checks confirm that properties, parameters, structured values and
 * line folding decode alike in every version. Damaged inputs must yield exactly one problem
 * message while every complete card is kept. The last test reads a path that does not exist, then
 * the same path after the 4.0 card is written to it.
 */
#include "TestFiles.h"
#include "VCardReader.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The same person as three address books write her, each with its own way of spelling
// accents and lists.
const QByteArray Version21 =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1:Gon\xe7\x61lves;Ana;;Dra.;\r\n"
    "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Dra. Ana Gon=C3=A7alves\r\n"
    "NOTE;QUOTED-PRINTABLE:First line=0D=0Asecond line that goes on=\r\n"
    " and on\r\n"
    "EMAIL;INTERNET:ana@home.example\r\n"
    "EMAIL;INTERNET;PREF;WORK:ana@work.example\r\n"
    "TEL;HOME;VOICE:+351 21 000 0000\r\n"
    "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
    "  /9j/4AAQ\r\n"
    "\r\n"
    "END:VCARD\r\n";

// Bare LF line ends, backslash escapes, a group prefix, comma-listed and repeated TYPE parameters,
// and an escaped comma inside an ADR component.
const QByteArray Version30 = "BEGIN:VCARD\n"
                             "VERSION:3.0\n"
                             "N:Gon\xc3\xa7\x61lves;Ana;;Dra.;\n"
                             "FN:Dra. Ana Gon\xc3\xa7\x61lves\n"
                             "NOTE:First line\\nsecond line that goes on \n"
                             " and on\n"
                             "item1.EMAIL;TYPE=INTERNET,HOME:ana@home.example\n"
                             "EMAIL;TYPE=INTERNET;TYPE=WORK,PREF:ana@work.example\n"
                             "ADR;TYPE=HOME:;;Rua Nova\\, 5;Lisboa;;1000;Portugal\n"
                             "END:VCARD\n";

// A quoted TYPE list, a numeric PREF, and a fold whose continuation starts with a tab and splits a
// word.
const QByteArray Version40 = "BEGIN:VCARD\r\n"
                             "VERSION:4.0\r\n"
                             "FN:Dra. Ana Gon\xc3\xa7\x61lves\r\n"
                             "N:Gon\xc3\xa7\x61lves;Ana;;Dra.;\r\n"
                             "EMAIL;TYPE=home:ana@home.example\r\n"
                             "EMAIL;PREF=1;TYPE=\"work,voice\":ana@work.example\r\n"
                             "NOTE:First line\\nsecond line that g\r\n"
                             "\toes on and on\r\n"
                             "END:VCARD\r\n";

// Appended after each version's card to show that parsing starts afresh for the next card.
const QByteArray SecondCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Bo;;;\r\n"
                              "EMAIL:bo@example.org\r\nEND:VCARD\r\n";

} // namespace

class TestVCardReader : public QObject {
    Q_OBJECT
private slots:
    void readsEveryVersion_data();
    void readsEveryVersion();
    void structuredValuesAndTypes();
    void badFilesSayWhyAndKeepWholeCards_data();
    void badFilesSayWhyAndKeepWholeCards();
    void missingFileSaysSo();
};

void TestVCardReader::readsEveryVersion_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("version");
    QTest::newRow("2.1") << Version21 << "2.1";
    // A version a writer put in its locale's form reads as the version it is.
    QTest::newRow("2.1 with a decimal comma")
        << QByteArray(Version21).replace("VERSION:2.1", "VERSION:2,1") << "2.1";
    QTest::newRow("3.0") << Version30 << "3.0";
    QTest::newRow("4.0") << Version40 << "4.0";
}

void TestVCardReader::readsEveryVersion()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, version);
    // SecondCard follows directly, so the first card's end must be found whichever line ending it
    // uses.
    const VCardFile file = ParseVCards(bytes + SecondCard);
    QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join(u'\n')));
    QCOMPARE(file.cards.size(), 2);
    const VCard& ana = file.cards[0];
    QCOMPARE(ana.version, version);
    QCOMPARE(ana.displayName(), QStringLiteral("Dra. Ana Gonçalves"));
    // The work address wins although the home address comes first, because it carries PREF,
    // written as a bare word in 2.1, in a TYPE list in 3.0, and as PREF=1 in 4.0.
    QCOMPARE(ana.email(), QStringLiteral("ana@work.example"));
    QCOMPARE(ana.all(QStringLiteral("EMAIL")).size(), 2);
    // The family name must decode to the same text whether it is given with a charset parameter or
    // as UTF-8.
    QCOMPARE(ana.property(QStringLiteral("N"))->components().value(0), QStringLiteral("Gonçalves"));
    // In 2.1 the escapes =0D=0A give CRLF, while the \n escape in 3.0 and 4.0 gives LF alone.
    // Unfolding adds nothing: "goes on" and "and on" meet with a single space, and the tab fold
    // rejoins "g" and "oes".
    const QString lineBreak =
        version == QLatin1String("2.1") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QCOMPARE(ana.property(QStringLiteral("NOTE"))->text(),
             QStringLiteral("First line") + lineBreak +
                 QStringLiteral("second line that goes on and on"));
    // The card after keeps its own values.
    QCOMPARE(file.cards[1].displayName(), QStringLiteral("Bo Lee"));
    QCOMPARE(file.cards[1].email(), QStringLiteral("bo@example.org"));
}

void TestVCardReader::structuredValuesAndTypes()
{
    const VCardFile three = ParseVCards(Version30);
    QCOMPARE(three.cards.size(), 1);
    const VCard& card = three.cards[0];
    // The group prefix is split off and the types keep their written order. hasType is asked in
    // lower case for a type the file writes in capitals.
    const VCardProperty* home = card.all(QStringLiteral("EMAIL"))[0];
    QCOMPARE(home->group, QStringLiteral("item1"));
    QCOMPARE(home->types(), QStringList({"INTERNET", "HOME"}));
    QVERIFY(card.all(QStringLiteral("EMAIL"))[1]->hasType(QStringLiteral("pref")));
    // Seven components: the escaped comma stays inside the street, and empty parts are kept as
    // empty strings.
    QCOMPARE(card.property(QStringLiteral("ADR"))->components(),
             QStringList({"", "", "Rua Nova, 5", "Lisboa", "", "1000", "Portugal"}));

    const VCardFile one = ParseVCards(Version21);
    const VCardProperty* photo = one.cards[0].property(QStringLiteral("PHOTO"));
    QVERIFY(photo);
    // The blank line ends the base64, so binary holds just the decoded folded data.
    QCOMPARE(photo->binary, QByteArray::fromBase64("/9j/4AAQ"));
    QCOMPARE(one.cards[0].property(QStringLiteral("TEL"))->types(), QStringList({"HOME", "VOICE"}));

    const VCardFile four = ParseVCards(Version40);
    // The quoted list splits into two types, returned in capitals.
    QCOMPARE(four.cards[0].all(QStringLiteral("EMAIL"))[1]->types(),
             QStringList({"WORK", "VOICE"}));
}

void TestVCardReader::badFilesSayWhyAndKeepWholeCards_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("problem");
    // Input with no card gives "holds no vCard", while binary input gives a different message.
    QTest::newRow("empty") << QByteArray() << 0 << "The file holds no vCard.";
    QTest::newRow("not a card") << QByteArray("Name;E-mail\r\nAna;ana@x\r\n") << 0
                                << "The file holds no vCard.";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0
                            << "The file is not a vCard file.";
    QTest::newRow("half a card at the end")
        << SecondCard + QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Cut") << 1
        << "A card without its end was left out, line 6";
    // A BEGIN with no END before the next BEGIN is dropped, and the card after it still reads.
    QTest::newRow("half a card in the middle")
        << QByteArray("BEGIN:VCARD\r\nFN:Cut\r\n") + SecondCard << 1
        << "A card without its end was left out, line 1";
}

void TestVCardReader::badFilesSayWhyAndKeepWholeCards()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cards);
    QFETCH(QString, problem);
    const VCardFile file = ParseVCards(bytes);
    QCOMPARE(file.cards.size(), cards);
    // Exactly one problem is expected, so the complete card must raise no complaint of its own.
    QCOMPARE(file.problems, QStringList{problem});
    if (cards > 0)
        QCOMPARE(file.cards[0].displayName(), QStringLiteral("Bo Lee"));
}

void TestVCardReader::missingFileSaysSo()
{
    // The temporary directory starts empty, so the file is absent until it is written. Only the
    // message's prefix and path are checked.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.vcf"));
    const VCardFile missing = ReadVCardFile(path);
    QVERIFY(missing.cards.isEmpty());
    QCOMPARE(missing.problems.size(), 1);
    QVERIFY(
        missing.problems[0].startsWith(QStringLiteral("The address book cannot be read: ") + path));

    // The same path now reads as one card with no problems.
    writeFile(path, Version40);
    const VCardFile present = ReadVCardFile(path);
    QCOMPARE(present.cards.size(), 1);
    QVERIFY(present.problems.isEmpty());
}

QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_VCardReader.moc"
