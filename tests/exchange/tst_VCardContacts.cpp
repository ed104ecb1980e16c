/*
 * Tests the conversion between Contact and vCard text in both directions. Contacts go out through
 * ContactToVCard and then VCardText or VCardFileText, and the text comes back through fromCard,
 * which parses it and applies the field, file-field and photo steps to a single card. Pictures are
 * made by saving a solid-coloured QImage in a chosen format and are embedded as base64 in PHOTO
 * lines of versions 2.1, 3.0 and 4.0. The checks cover every field surviving a round trip, line
 * lengths in folded output, and the outcome reported for each kind of PHOTO value.
 */
#include "VCardContact.h"
#include "VCardPhoto.h"
#include "VCardReader.h"
#include "VCardWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

// Contacts into cards and cards into contacts: the fields, the pictures, the line lengths.
namespace {

// Gives the tests real image bytes without fixture files. The default is 40 by 30 pixels, and the
// photo checks expect the stored picture to be one pixel larger each way.
QByteArray pictureBytes(const char* format, QSize size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Base64 folded as vCard 2.1 and 3.0 writers fold it: lines of 60, each after a blank.
QByteArray foldedBase64(const QByteArray& bytes)
{
    const QByteArray text = bytes.toBase64();
    QByteArray folded;
    for (qsizetype start = 0; start < text.size(); start += 60)
        folded += "\r\n  " + text.mid(start, 60);
    return folded;
}

// One caller-supplied line, normally a PHOTO, goes between the N line and END. It gets no line
// break of its own, so card() adds the CRLF before END.
QByteArray card(const QByteArray& version, const QByteArray& photoLine)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\nN:Lee;Ann;;;\r\n" + photoLine +
           "\r\nEND:VCARD\r\n";
}

// Aborts the whole run, printing the parser's problems, unless exactly one card was read. It then
// fills a fresh Contact from that card. The photo outcome is returned only when the caller passes
// a pointer, which lets tests check whether a picture was actually taken.
Contact fromCard(const QByteArray& bytes, VCardPhotoOutcome* photo = nullptr)
{
    const VCardFile file = ParseVCards(bytes);
    if (file.cards.size() != 1)
        qFatal("expected one card, read %lld: %s", qlonglong(file.cards.size()),
               qPrintable(file.problems.join(u'\n')));
    Contact contact;
    TakeVCardFields(file.cards.first(), contact);
    TakeVCardFileFields(file.cards.first(), contact);
    const VCardPhotoOutcome outcome = TakeVCardPhoto(file.cards.first(), contact);
    if (photo)
        *photo = outcome;
    return contact;
}

// Chosen to stress encoding: non-Latin and accented letters, a line break inside a name part, the
// separators semicolon, comma and backslash inside values, a URL with commas and semicolons, and a
// note long enough to need folding.
Contact everyField()
{
    Contact c;
    c.name = QStringLiteral("Zoë Ørsted-Łukasz");
    c.firstName = QStringLiteral("Zoë");
    c.middleName = QStringLiteral("Ана\nMaría");
    c.familyName = QStringLiteral("Ørsted-Łukasz");
    c.nickname = QStringLiteral("Zo");
    c.phoneHome = QStringLiteral("+351 21 000 0001");
    c.phoneWork = QStringLiteral("+351 21 000 0002");
    c.phoneMobile = QStringLiteral("912 345 678");
    c.pager = QStringLiteral("7");
    c.fax = QStringLiteral("8");
    c.address1 = QStringLiteral("Rua do Sol, 5; 2.º esq.");
    c.address2 = QStringLiteral("Bloco B");
    c.city = QStringLiteral("São João da Madeira");
    c.stateProvince = QStringLiteral("Aveiro");
    c.zipCode = QStringLiteral("3700-001 PoBox=12");
    c.countryRegion = QStringLiteral("Portugal");
    c.emailAddress = QStringLiteral("zoe@casa.pt");
    c.emailAddressWork = QStringLiteral("zoe@firma.pt");
    c.company = QStringLiteral("Ørsted & Filhos, Lda.");
    c.observations = QStringLiteral("Line one\nline two; with \\ and , in it, and a long tail "
                                    "that needs more than seventy-five bytes to be written");
    c.webPageUrl = QStringLiteral("https://zoe.example/a,b;c");
    c.date = QDate(1985, 5, 20);
    return c;
}

} // namespace

// Each _data slot supplies the rows that QtTest runs through the slot of the same name.
class TestVCardContacts : public QObject {
    Q_OBJECT
private slots:
    // A contact written to a vCard file and read back has every field it had, its picture
    // too; no line of the file is longer than 75 bytes.
    void fileCardRoundTrip()
    {
        // A picture can only be obtained by importing one. The test therefore takes a JPEG through
        // a 3.0 PHOTO first and copies the stored result into the contact to be written.
        Contact written = everyField();
        VCardPhotoOutcome taken = VCardPhotoOutcome::None;
        const Contact pictured = fromCard(
            card("3.0", "PHOTO;ENCODING=b;TYPE=JPEG:" + pictureBytes("JPG").toBase64()), &taken);
        QCOMPARE(taken, VCardPhotoOutcome::Taken);
        written.picture = pictured.picture;

        // The file form is expected to start with version 3.0 and to keep each line within 75
        // bytes.
        const QByteArray text = VCardFileText(ContactToVCard(written)).toUtf8();
        QVERIFY(text.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
        for (const QByteArray& line : text.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 and the CR
        QVERIFY(text.contains("PHOTO;ENCODING=b;TYPE=JPEG:"));

        const Contact read = fromCard(text, &taken);
        QCOMPARE(taken, VCardPhotoOutcome::Taken);
        // Lists the comparable fields in a fixed order, so one QCOMPARE reports every mismatch
        // together. The date is dereferenced, which relies on everyField setting it.
        const auto fields = [](const Contact& c) {
            return QStringList{c.name, c.firstName, c.middleName, c.familyName, c.nickname,
                               c.phoneHome, c.phoneWork, c.phoneMobile, c.pager, c.fax,
                               c.address1, c.address2, c.city, c.stateProvince, c.zipCode,
                               c.countryRegion, c.emailAddress, c.emailAddressWork, c.company,
                               c.observations, c.webPageUrl, c.date->toString(Qt::ISODate)};
        };
        QStringList expected = fields(written);
        // The read name is built from the name parts rather than copied from the written name. The
        // middle name's line break shows as a space here, while middleName itself must come back
        // with its line break.
        expected[0] = QStringLiteral("Zoë Ана María Ørsted-Łukasz"); // made of the name parts
        QCOMPARE(fields(read), expected);
        // The picture import draws every picture it stores on a bitmap a pixel wider and higher.
        QCOMPARE(QImage::fromData(read.picture).size(),
                 QImage::fromData(written.picture).size() + QSize(1, 1));
        // The import stores an icon alongside the picture.
        QVERIFY(!read.icon.isEmpty());
    }

    // A name too long for one line of quoted-printable goes out on several, each at most 76
    // characters with its soft break, never cutting an "=XX" apart; it comes back whole.
    void quotedPrintableLinesFoldAt76_data()
    {
        QTest::addColumn<QString>("name");
        // Every letter is non-ASCII, so in UTF-8 quoted-printable each one becomes two escapes of
        // six characters in total. A line fold has to land between escapes again and again.
        QTest::newRow("accents all along") << QString(40, QChar(u'é'));
        QTest::newRow("mixed") << QStringLiteral("Maria da Conceição Gonçalves Magalhães "
                                                 "Assunção Ribeiro Guimarães Conceição");
        // The two ASCII letters shift the escapes by two characters compared with an all-accented
        // name, so the fold meets them at a different offset.
        QTest::newRow("one short of a break") << QStringLiteral("ab") + QString(10, QChar(u'ã'));
    }
    void quotedPrintableLinesFoldAt76()
    {
        QFETCH(QString, name);
        Contact contact;
        // Both fields get the long text, so both must fold correctly and come back unchanged.
        contact.name = contact.familyName = name;
        const QString text = VCardText(ContactToVCard(contact));
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            QVERIFY2(line.size() <= QuotedPrintableLineLength, qPrintable(line));
            // An '=' among a line's last two characters, other than as the final soft break, means
            // an escape was cut. For a 76-character line, lastEquals must be 75 or at most 73.
            const qsizetype lastEquals = line.lastIndexOf(u'=');
            QVERIFY2(lastEquals < 0 || lastEquals == line.size() - 1 ||
                         lastEquals <= line.size() - 3,
                     qPrintable(line));
        }
        // Reading must rejoin the soft-broken lines and decode the escapes to give the original
        // text exactly.
        const Contact read = fromCard(text.toUtf8());
        QCOMPARE(read.familyName, name);
        QCOMPARE(read.name, name);
    }

    // A PHOTO as each version writes it becomes the contact's picture through the picture
    // import; what is no picture, or too large, is left out and said.
    void photos_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Outcomes travel as int in the data rows and are compared as int.
        QTest::addColumn<int>("outcome");
        const QByteArray jpeg = pictureBytes("JPG");
        const QByteArray png = pictureBytes("PNG");
        const int taken = int(VCardPhotoOutcome::Taken);
        // The base64 is spread over continuation lines and must be unfolded before it is decoded.
        QTest::newRow("2.1 BASE64, folded")
            << card("2.1", "PHOTO;ENCODING=BASE64;TYPE=JPEG:" + foldedBase64(jpeg) + "\r\n")
            << taken;
        // Type and encoding appear as bare parameter words, without names.
        QTest::newRow("2.1 bare words") << card("2.1", "PHOTO;JPEG;BASE64:" + jpeg.toBase64())
                                        << taken;
        QTest::newRow("3.0 b, PNG") << card("3.0", "PHOTO;ENCODING=b;TYPE=PNG:" + png.toBase64())
                                    << taken;
        // Without TYPE, the picture format must be recognised from the bytes themselves.
        QTest::newRow("3.0 b, no type") << card("3.0", "PHOTO;ENCODING=b:" + png.toBase64())
                                        << taken;
        QTest::newRow("4.0 data address")
            << card("4.0", "PHOTO:data:image/jpeg;base64," + jpeg.toBase64()) << taken;
        // A remote address is not fetched, and it gives the same outcome as a card without a
        // PHOTO.
        QTest::newRow("4.0 address elsewhere, not fetched")
            << card("4.0", "PHOTO;MEDIATYPE=image/jpeg:http://127.0.0.1:1/ann.jpg")
            << int(VCardPhotoOutcome::None);
        // Valid base64 whose bytes are no image gives NotPicture.
        QTest::newRow("not a picture")
            << card("3.0", "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray("plain words").toBase64())
            << int(VCardPhotoOutcome::NotPicture);
        // Three bytes over MaximumVCardPhotoBytes. TooLarge is expected rather than NotPicture
        // even though the bytes are no image, so size decides first.
        QTest::newRow("too large")
            << card("4.0", "PHOTO:data:image/jpeg;base64," +
                               QByteArray(MaximumVCardPhotoBytes + 3, 'A').toBase64())
            << int(VCardPhotoOutcome::TooLarge);
    }
    void photos()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        VCardPhotoOutcome photo = VCardPhotoOutcome::None;
        const Contact contact = fromCard(bytes, &photo);
        QCOMPARE(int(photo), outcome);
        // The N line must give the name whatever happens to the photo.
        QCOMPARE(contact.name, QStringLiteral("Ann Lee"));
        if (photo == VCardPhotoOutcome::Taken) {
            // Stored as the picture import stores a file: a JPEG of the picture, and its icon.
            const QImage stored = QImage::fromData(contact.picture, "JPG");
            // The 40 by 30 source plus one pixel each way.
            QCOMPARE(stored.size(), QSize(41, 31));
            // The centre pixel staying clearly green after JPEG re-encoding shows that the content
            // came through, not just the size.
            QVERIFY(stored.pixelColor(20, 15).green() > 80);
            // The icon is 50 by 50 whatever the source size.
            QCOMPARE(QImage::fromData(contact.icon).size(), QSize(50, 50));
        } else {
            QVERIFY(contact.picture.isEmpty());
            // A refused picture leaves the picture empty. VCardPhotoProblem gives a message for
            // NotPicture and TooLarge but none for None, so no-photo and remote-address cards pass
            // silently.
            QCOMPARE(VCardPhotoProblem(photo, contact.name).isEmpty(),
                     photo == VCardPhotoOutcome::None);
        }
    }
};

QTEST_MAIN(TestVCardContacts)
#include "tst_VCardContacts.moc"
