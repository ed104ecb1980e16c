#include "Contact.h"
#include "ContactTables.h"
#include "FormContactManager.h"
#include "ProgramDirectory.h"
#include "TestFiles.h"
#include "UserSession.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QTest>

// Address books come in through File > Import > "vCard file" and go out through
// File > Export > "vCard file", in the running program, with the keyboard.
namespace {

QByteArray pictureBase64(const char* format, const QColor& color)
{
    QImage image(48, 36, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toBase64();
}

// Three address books' ways of writing: a phone's 2.1 with quoted-printable, a 3.0 with
// folded lines and a picture, a 4.0 with its picture as a data address. The last card names
// nobody.
QByteArray addressBook()
{
    const QByteArray jpeg = pictureBase64("JPG", Qt::red);
    QByteArray folded;
    for (qsizetype start = 0; start < jpeg.size(); start += 70)
        folded += "\r\n " + jpeg.mid(start, 70);
    return "BEGIN:VCARD\r\nVERSION:2.1\r\n"
           "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gon=C3=A7alves;Jo=C3=A3o;;\r\n"
           "TEL;CELL:912 000 001\r\nTEL;HOME:21 000 0001\r\n"
           "EMAIL;INTERNET:joao@casa.pt\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xc3\xbcller;J\xc3\xbcrgen;;;\r\n"
           "FN:J\xc3\xbcrgen M\xc3\xbcller\r\nORG:M\xc3\xbcller GmbH\r\n"
           "ADR;TYPE=WORK:;;Hauptstra\xc3\x9f\x65 1;Berlin;;10115;Deutschland\r\n"
           "PHOTO;ENCODING=b;TYPE=JPEG:" + folded + "\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xc5\x81ucja \xc5\xbb\x61k\r\n"
           "N:\xc5\xbb\x61k;\xc5\x81ucja;;;\r\nTEL;TYPE=work:+48 22 000\r\n"
           "PHOTO:data:image/png;base64," + pictureBase64("PNG", Qt::blue) + "\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nobody\r\nEND:VCARD\r\n";
}

// A contact as the table file holds it: name, mobile, home and work phones, street, company,
// and the size of its stored picture ("-" when it has none).
QStringList storedContacts()
{
    auto photos = openTableView(ProgramDirectory::dataDirectory() + QStringLiteral("/photos.txt"),
                                QStringLiteral("Name"));
    QStringList stored;
    for (photos->first(); !photos->eof(); photos->next()) {
        const Contact c = readContact(*photos);
        const QImage picture = QImage::fromData(c.picture);
        stored << QStringList{c.name, c.phoneMobile, c.phoneHome, c.phoneWork, c.address1,
                              c.company,
                              picture.isNull() ? QStringLiteral("-")
                                               : QStringLiteral("%1x%2").arg(picture.width()).arg(
                                                     picture.height())}
                      .join(u'|');
    }
    return stored;
}

} // namespace

class TestVCardFiles : public QObject {
    Q_OBJECT
private slots:
    void addressBookInAndOutAndInAgain();
};

void TestVCardFiles::addressBookInAndOutAndInAgain()
{
    const QStringList expected = {
        "João Gonçalves|912 000 001|21 000 0001||||-",
        "Jürgen Müller||||Hauptstraße 1|Müller GmbH|49x37",
        "Łucja Żak|||+48 22 000|||49x37",
    };
    QString exported;
    {
        UserSession user;
        user.start();
        const QString book = user.home.filePath(QStringLiteral("friends.vcf"));
        writeFile(book, addressBook());
        user.prompter.fileAnswers = {book};
        user.chooseFromFileMenu(Qt::Key_I, Qt::Key_V);
        QCOMPARE(user.prompter.shown.last(), QStringLiteral("Number of contacts imported: 3\n"
                                                            "Left out:\n"
                                                            "Card 4 has no name."));
        QCOMPARE(storedContacts(), expected);
        const StoredContacts stored = user.stored();
        for (const StoredMembership& row : stored.memberships)
            QCOMPARE(row.group, QStringLiteral("GROUP:\\friends.vcf"));
        QCOMPARE(user.shownNames().size(), 3);
        QVERIFY(user.shownNames().contains(QStringLiteral("Łucja Żak")));
        user.checkConsistency();

        exported = QDir(QDir::tempPath()).filePath(QStringLiteral("vcard-journey-%1.vcf")
                                                       .arg(QCoreApplication::applicationPid()));
        user.prompter.fileAnswers = {exported};
        user.chooseFromFileMenu(Qt::Key_E, Qt::Key_V);
        QCOMPARE(user.prompter.shown.last(),
                 QStringLiteral("Number of rows exported: 3\nWritten to file:\n") + exported);
        const QByteArray text = readFile(exported);
        QCOMPARE(text.count("BEGIN:VCARD\r\nVERSION:3.0\r\n"), 3);
        QCOMPARE(text.count("PHOTO;ENCODING=b;TYPE=JPEG:"), 2);
        QVERIFY(text.contains("FN:Jürgen Müller\r\n"));
    }
    // Another program brings the exported file in as it was.
    UserSession other;
    other.start();
    other.prompter.fileAnswers = {exported};
    other.chooseFromFileMenu(Qt::Key_I, Qt::Key_V);
    QFile::remove(exported);
    QCOMPARE(other.prompter.shown.last(), QStringLiteral("Number of contacts imported: 3"));
    // The picture import draws every picture it stores on a bitmap a pixel wider and higher.
    QStringList again = expected;
    again.replaceInStrings(QStringLiteral("49x37"), QStringLiteral("50x38"));
    QCOMPARE(storedContacts(), again);
    QCOMPARE(other.shownNames().size(), 3);
    other.checkConsistency();
}

QTEST_MAIN(TestVCardFiles)
#include "tst_VCardFiles.moc"
