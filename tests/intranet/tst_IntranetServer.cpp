/*
 * Drives the intranet server through raw HTTP exchanges and checks its answers byte for byte or by
 * content. Each test builds a ServedContacts, which wires a contact store, a fixed UTC clock, a
 * SavedContacts reading the store's data directory and an IntranetServer on an ephemeral port of
 * 127.0.0.1. The test then adds contacts through the store and reads pages with SendRawRequest.
 * The cases cover entry and folder pages in HTML and WML, escaping, pictures and icons, the
 * password and its session, malformed requests, files saved or replaced under the server,
 * per-client connection limits and start errors.
 */
#include "ContactFields.h"
#include "ContactStore.h"
#include "FixedClock.h"
#include "HttpExchange.h"
#include "IntranetServer.h"
#include "SavedContacts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every HTML page begins with these bytes and ends with HtmlTail, so expected bodies are built as
// HtmlHead plus links plus HtmlTail.
const QByteArray HtmlHead = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                            "<HTML>\r\n<HEAD>\r\n</HEAD><BODY >\r\n";
const QByteArray HtmlTail = "</CENTER></BODY></HTML>\r\n\r\n";
// The Accept header of a WAP phone, in mixed case; sent with a request, it makes the server answer
// in WML.
const QByteArray WapAccept = "Accept: TEXT/vnd.wap.WML, */*\r\n";

// Gives the image encoded in the named Qt image format, such as "JPG" or "BMP".
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A program directory with contacts filed in folders, and the server answering from its
// saved files on an ephemeral port of 127.0.0.1.
class ServedContacts {
public:
    // Members are built in declaration order: saved needs the store's data directory, server needs
    // saved and clock, and startError starts the server last, so this order must stay.
    ContactStore store;
    // In UTC, so that the Date and Expires values do not depend on the machine's time zone.
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC)};
    SavedContacts saved{QFileInfo(store.dataFile(ContactTables::PhotosFile)).path()};
    IntranetServer server{saved, clock};
    QString startError = server.start(QStringLiteral("127.0.0.1"), 0);

    // Adds the contact and answers the `Order` of its last membership row.
    qint64 add(const NewContact& contact)
    {
        store.add(contact);
        // Tests put this number after h2= in photo and thumbnail addresses to name the contact's
        // picture.
        return store.memberships().asInteger(QStringLiteral("Order"));
    }
    HttpReply get(const QByteArray& path, const QByteArray& extraHeaders = {},
                  const QByteArray& host = "intranet.test")
    {
        // The Host value sent here is the one that shows up in the addresses of the page's links.
        return SendRawRequest(quint16(server.port()), GetRequest(path, extraHeaders, host));
    }
    HttpReply send(const QByteArray& raw) { return SendRawRequest(quint16(server.port()), raw); }
};

QByteArray cookieOf(const HttpReply& reply)
{
    // Keeps the name=value part before the first ';' and drops attributes such as HttpOnly;
    // without a Set-Cookie header it gives an empty array.
    return reply.headers.value("set-cookie").split(';').first();
}

} // namespace

class IntranetServerTest : public QObject {
    Q_OBJECT

private slots:
    void entryPageListsTopLevelFolders()
    {
        ServedContacts served;
        QVERIFY2(served.startError.isEmpty(), qPrintable(served.startError));
        // Ann sits in two folders; the entry page lists only their top levels, "C:" before
        // "GROUP:", with '&' written as &amp; in the links.
        served.add(NewContact("Ann").in("GROUP:\\Friends").in("C:\\Photos\\2004"));

        const HttpReply reply = served.get("/");
        QCOMPARE(reply.status, 200);
        // HTML answers carry no Content-Type header, while WML and pictures do.
        QVERIFY(!reply.headers.contains("content-type"));
        QCOMPARE(
            reply.body,
            HtmlHead +
                "<a href=\"http://intranet.test?h1=directory&amp;h2=C:\">C:</a></BR>\r\n"
                "<a href=\"http://intranet.test?h1=directory&amp;h2=GROUP:\">GROUP:</a></BR>\r\n" +
                HtmlTail);
        QCOMPARE(reply.headers.value("server"), QByteArray("VELTRANO Photo manager byNelt"));
        // The fixed clock gives a Date of its day at midnight and an Expires one day after its
        // exact moment, and Date is sent just once.
        QCOMPARE(reply.headers.value("date"), QByteArray("Fri, 15 Mar 2024 00:00:00 GMT"));
        QCOMPARE(reply.head.count("\nDate:"), 1);
        QCOMPARE(reply.headers.value("expires"), QByteArray("Sat, 16 Mar 2024 10:30:00 GMT"));
    }

    void emptyTreeSaysSo()
    {
        ServedContacts served;
        // With no contacts at all, the WML answer carries the no-information message instead of
        // links.
        const HttpReply wap = served.get("/", WapAccept);
        QCOMPARE(wap.headers.value("content-type"), QByteArray("text/vnd.wap.wml"));
        QCOMPARE(wap.body,
                 QByteArray("<?xml version=\"1.0\"?><!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML "
                            "1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">\r\n<wml>\r\n"
                            "<head>\r\n<meta http-equiv=\"Cache-Control\" content=\"cache, "
                            "store\" />\r\n</head>\r\n<card>No information present in Veltrano "
                            "Contact Manager.\r\n</card></wml>\r\n\r\n"));
    }

    // Which page each address and format gets: the entry page, the bare frame, or WML.
    void addressesAndFormats_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("listsFolders");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("firstLine");
        // The first line of the HTML frame, up to its first "\r".
        const QByteArray html = HtmlHead.left(HtmlHead.indexOf('\r'));
        const QByteArray wml = "<?xml version=\"1.0\"?>";
        QTest::newRow("/index.html")
            << QByteArray("/index.html") << QByteArray() << true << QByteArray() << html;
        // /abc gets the frame without the folder list, unlike "/" and "/index.html".
        QTest::newRow("/abc is a service page")
            << QByteArray("/abc") << QByteArray() << false << QByteArray() << html;
        QTest::newRow("/veltrano.wml is HTML under the WML type")
            << QByteArray("/veltrano.wml") << QByteArray() << true << QByteArray("text/vnd.wap.wml")
            << html;
        // h4=wmlcard switches to WML without a WAP Accept header, and the case of its value does
        // not matter, since everyTextIsEscaped sends WMLCARD.
        QTest::newRow("h4 in lower case") << QByteArray("/?h4=wmlcard") << QByteArray() << true
                                          << QByteArray("text/vnd.wap.wml") << wml;
        QTest::newRow("a WAP phone")
            << QByteArray("/") << WapAccept << true << QByteArray("text/vnd.wap.wml") << wml;
        QTest::newRow("capital H1 is no command")
            << QByteArray("/?H1=directory") << QByteArray() << true << QByteArray() << html;
        // Here h1x counts as h1, so the request opens folder zzz, which has no members and no link
        // to Friends.
        QTest::newRow("h1x fills h1") << QByteArray("/?h1x=directory&h2=zzz") << QByteArray()
                                      << false << QByteArray() << html;
        QTest::newRow("an unknown command gets the bare frame")
            << QByteArray("/?h1=format%20c:") << QByteArray() << false << QByteArray() << html;
        // h50 and h0 are dropped, so the request shows the entry page.
        QTest::newRow("h50 and h0 are ignored") << QByteArray("/?h50=directory&h0=directory")
                                                << QByteArray() << true << QByteArray() << html;
        QTest::newRow("a sub-domain of the service")
            << QByteArray("/") << QByteArray() << false << QByteArray() << html;
    }

    void addressesAndFormats()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, headers);
        QFETCH(bool, listsFolders);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, firstLine);
        ServedContacts served;
        served.add(NewContact("Ann").in("Friends"));
        // The table has no host column, so this row's host is picked by its data tag.
        const QByteArray host =
            QTest::currentDataTag() == QLatin1String("a sub-domain of the service")
                ? "ann.veltrano.com"
                : "intranet.test";
        const HttpReply reply = served.get(path, headers, host);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-type"), contentType);
        QVERIFY(reply.body.startsWith(firstLine));
        // listsFolders is judged by the link to Friends, the only folder of the one contact.
        QCOMPARE(reply.body.contains("h2=Friends\">Friends</a>"), listsFolders);
    }

    void folderPageListsSubFoldersAndMembers()
    {
        ServedContacts served;
        // Family2 shares a prefix with Family but must not show as its sub-folder, and Bob shows
        // only through the sub-folder Cousins, not as a member.
        const qint64 ann = served.add(NewContact("Ann").in("GROUP:\\Family"));
        served.add(NewContact("Bob").in("GROUP:\\Family\\Cousins"));
        served.add(NewContact("Eve").in("GROUP:\\Family2"));

        // %5C is the backslash between folder levels.
        const HttpReply reply = served.get("/?h1=directory&h2=GROUP:%5CFamily");
        const QByteArray a = QByteArray::number(ann);
        // Sub-folders come before members; each member links h1=photo to its picture and shows a
        // 50 by 50 thumbnail whose address is the contact's name plus ".jpg".
        QCOMPARE(reply.body,
                 HtmlHead +
                     "<a href=\"http://intranet.test?h1=directory&amp;h2=GROUP:\\Family\\Cousins\">"
                     "Cousins</a></BR>\r\n"
                     "<a href=\"http://intranet.test?h1=photo&amp;h2=" +
                     a + "\"><img src=\"http://intranet.test/Ann.jpg?h1=thumbphoto&amp;h2=" + a +
                     "\" width=50 height=50> Ann</a></BR>\r\n" + HtmlTail);

        // The WML request adds an "@" suffix to the folder name and still finds Family; WML links
        // end with <br/>.
        const HttpReply wap =
            served.get("/?h1=directory&h2=GROUP:%5CFamily@VELTRANO.COM", WapAccept);
        QVERIFY(wap.body.contains("<a href=\"http://intranet.test?h1=photo&amp;h2=" + a +
                                  "\">Ann</a><br/>"));
    }

    // Names, folders, the host and parameters reach the page as text, never as markup, and a
    // folder is chosen by exact comparison, quotes and all.
    void everyTextIsEscaped()
    {
        ServedContacts served;
        served.add(NewContact("<script>alert(1)</script>").in("GROUP:\\O'Brien\"s <b>"));
        // A Host header holding markup must come back entity-escaped inside the link addresses.
        const HttpReply entry = served.get("/", {}, "\"><script>x</script>");
        QVERIFY(!entry.body.contains("<script>"));
        QVERIFY(entry.body.contains("http://&quot;&gt;&lt;script&gt;x&lt;/script&gt;?h1="));

        // The folder name holds a quote, a double quote (%22), a space and tags; the page must
        // find it by its exact name.
        const HttpReply folder = served.get("/?h1=directory&h2=GROUP:%5CO'Brien%22s%20%3Cb%3E");
        QVERIFY(!folder.body.contains("<script>"));
        QVERIFY(!folder.body.contains("<b>"));
        QVERIFY(folder.body.contains("> &lt;script&gt;alert(1)&lt;/script&gt;</a></BR>"));
        // In the thumbnail address the name is percent-encoded instead, parentheses included.
        QVERIFY(folder.body.contains("/%3Cscript%3Ealert%281%29%3C/script%3E.jpg?h1=thumbphoto"));

        const HttpReply wap =
            served.get("/?h1=directory&h2=GROUP:%5CO'Brien%22s%20%3Cb%3E&h4=WMLCARD");
        QVERIFY(wap.body.contains(">&lt;script&gt;alert(1)&lt;/script&gt;</a><br/>"));
        // A folder that matches the name only up to the quote holds none of the contact.
        const HttpReply other = served.get("/?h1=directory&h2=GROUP:%5CO'Brien");
        QVERIFY(!other.body.contains("alert"));
    }

    void picturesAsStored()
    {
        ServedContacts served;
        // A 120 by 80 red JPEG for the picture and a 50 by 50 blue BMP for the icon, so the two
        // answers can be told apart.
        const QByteArray jpeg = encoded(filled(120, 80, Qt::red), "JPG");
        const qint64 withPicture =
            served.add(NewContact("Ann")
                           .stored(ContactField::Picture, jpeg)
                           .stored(ContactField::Icon, encoded(filled(50, 50, Qt::blue), "BMP"))
                           .in("GROUP:\\Friends"));
        const qint64 without = served.add(NewContact("Bob").in("GROUP:\\Friends"));

        const HttpReply photo = served.get("/?h1=photo&h2=" + QByteArray::number(withPicture));
        QCOMPARE(photo.headers.value("content-type"), QByteArray("image/jpeg"));
        // The picture is served as the stored bytes, unchanged.
        QCOMPARE(photo.body, jpeg);

        const HttpReply thumb =
            served.get("/Ann.jpg?h1=thumbphoto&h2=" + QByteArray::number(withPicture));
        QCOMPARE(thumb.headers.value("content-type"), QByteArray("image/jpeg"));
        // The icon was stored as BMP but comes back as JPEG, so it is decoded and checked by its
        // size and by a blue above 200, which allows for JPEG loss.
        const QImage icon = QImage::fromData(thumb.body, "JPG");
        QCOMPARE(icon.size(), QSize(50, 50));
        QVERIFY(qBlue(icon.pixel(25, 25)) > 200);

        const HttpReply none = served.get("/?h1=photo&h2=" + QByteArray::number(without));
        // A contact without a picture still gets the image/jpeg type, with only the empty HTML
        // frame as body.
        QCOMPARE(none.headers.value("content-type"), QByteArray("image/jpeg"));
        QCOMPARE(none.body, HtmlHead + HtmlTail);

        QCOMPARE(served.get("/?h1=photo&h2=9999").status, 404);
        // An unknown row and a non-numeric h2 both get 404.
        QCOMPARE(served.get("/?h1=photo&h2=x'%20or%201=1").status, 404);
    }

    // Without the password only the login form goes out: no folders, no members, no picture.
    void passwordGuardsEveryAnswer_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("login");
        // The login form that every guarded HTML answer must contain.
        const QByteArray form =
            "VELTRANO CONTACT MANAGER<BR><BR><FORM name=\"mainForm\" ACTION=\"\" "
            "method=\"post\">\r\n<BR><BR><FONT SIZE=5>Password </FONT><INPUT "
            "TYPE=TEXT name=\"h11\" SIZE=40 VALUE=\"\"><BR>\r\n<BR><BR><INPUT "
            "name=\"ba3\" type=SUBMIT VALUE=\"Login\">\r\n</FORM>\r\n";
        QTest::newRow("entry page, no password") << QByteArray("/") << QByteArray() << 200 << form;
        QTest::newRow("entry page, wrong password")
            << QByteArray("/?h11=Secret") << QByteArray() << 200 << form;
        QTest::newRow("WML") << QByteArray("/?h11=x") << WapAccept << 200
                             << QByteArray("<card>Must Input a Password\r\n");
        QTest::newRow("folder page")
            << QByteArray("/?h1=directory&h2=GROUP:%5CFriends") << QByteArray() << 200 << form;
        // passwordGuardsEveryAnswer replaces ROW with the contact's order number; pictures and
        // icons are refused with 403 but still carry the form.
        QTest::newRow("picture") << QByteArray("/?h1=photo&h2=ROW") << QByteArray() << 403 << form;
        QTest::newRow("icon") << QByteArray("/?h1=thumbphoto&h2=ROW") << QByteArray() << 403
                              << form;
    }

    void passwordGuardsEveryAnswer()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(QByteArray, login);
        ServedContacts served;
        served.server.setPassword(QStringLiteral("secret"));
        const qint64 row =
            served.add(NewContact("Ann")
                           .stored(ContactField::Picture, encoded(filled(20, 20, Qt::red), "JPG"))
                           .in("GROUP:\\Friends"));
        // replace() changes the fetched copy, which is used only here.
        const HttpReply reply = served.get(path.replace("ROW", QByteArray::number(row)), headers);
        QCOMPARE(reply.status, status);
        QVERIFY(reply.body.contains(login));
        // Neither the folder nor the contact's name may leak, and no image type may be sent.
        QVERIFY(!reply.body.contains("Friends"));
        QVERIFY(!reply.body.contains("Ann"));
        QVERIFY(!reply.headers.value("content-type").startsWith("image/"));
    }

    // A right password sent once, in the address or through the form, is remembered by the
    // client's session until 50000 ms pass without a request.
    void sessionRemembersThePassword()
    {
        ServedContacts served;
        served.server.setPassword(QStringLiteral("secret"));
        served.add(NewContact("Ann").in("Friends"));
        // The body posts h11 with the password and ba3 as the button, as the login form does.
        const QByteArray body = "h11=secret&ba3=Login";
        const HttpReply login =
            served.send("POST / HTTP/1.1\r\nHost: intranet.test\r\n"
                        "Connection: close\r\nContent-Type: "
                        "application/x-www-form-urlencoded\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY(login.body.contains(">Friends</a>"));
        QVERIFY(login.headers.value("set-cookie").contains("HttpOnly"));
        const QByteArray cookie = "Cookie: " + cookieOf(login) + "\r\n";
        // After the name and '=', the cookie value is 32 characters long.
        QCOMPARE(cookieOf(login).size(), qsizetype(QByteArray("VeltranoSession=").size() + 32));

        // 49000 ms is under the 50000 ms limit, so the session still holds the password.
        served.clock.current = served.clock.current.addMSecs(49000);
        QVERIFY(served.get("/", cookie).body.contains(">Friends</a>"));
        QVERIFY2(served.get("/?h11=", cookie).body.contains(">Friends</a>"),
                 "an empty h11 keeps the remembered password");
        QVERIFY2(!served.get("/").body.contains(">Friends</a>"), "a new client has no password");
        QVERIFY2(!served.get("/", "Cookie: VeltranoSession=00000000000000000000000000000000\r\n")
                      .body.contains(">Friends</a>"),
                 "a made-up session knows nothing");

        // Counted from the requests made at +49000 ms, 50001 ms is 1 ms over the limit, so the
        // form comes back.
        served.clock.current = served.clock.current.addMSecs(50001);
        QVERIFY(served.get("/", cookie).body.contains("Password </FONT>"));
    }

    void badRequestsAreRefused_data()
    {
        // Each row gives the range the status must fall in; 0 means no answer could be read.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        // HTTP/1.1 requires a Host header, so leaving it out gets 400.
        QTest::newRow("HTTP/1.1 without Host")
            << QByteArray("GET / HTTP/1.1\r\nConnection: close\r\n\r\n") << 400 << 400;
        QTest::newRow("spaces in the target get the page frame")
            << QByteArray("GET /a b c d HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n") << 200
            << 200;
        // The server closes the connection on a line it cannot read at all, without an answer.
        QTest::newRow("no request line") << QByteArray("GARBAGE\r\n\r\n") << 0 << 0;
        QTest::newRow("unknown method") << GetRequest("/").replace("GET", "BREW") << 405 << 405;
        // 100000 bytes in one header line, or in the address below, must be refused with some 4xx
        // status.
        QTest::newRow("huge header")
            << GetRequest("/", "X-Big: " + QByteArray(100000, 'a') + "\r\n") << 400 << 499;
        QTest::newRow("huge address")
            << GetRequest("/?h1=" + QByteArray(100000, 'a')) << 400 << 499;
        // Content-Length 200000 matches the body, 4 bytes of "h11=" plus 199996, and the request
        // is refused as too large.
        QTest::newRow("huge body")
            << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Type: "
                          "application/x-www-form-urlencoded\r\nContent-Length: 200000\r\n\r\n") +
                   "h11=" + QByteArray(199996, 'x')
            << 413 << 413;
        // The traversal must get an ordinary page, and the check below makes sure no system file
        // content came back.
        QTest::newRow("path traversal") << GetRequest("/../../etc/passwd") << 200 << 200;
        QTest::newRow("invalid UTF-8") << GetRequest("/?h1=directory&h2=%C3%28%FF") << 200 << 200;
        // A negative slot, one beyond 32 bits and one with no number are ignored instead of
        // failing the request.
        QTest::newRow("slot numbers out of range")
            << GetRequest("/?h-5=x&h4294967297=y&h=z") << 200 << 200;
    }

    void badRequestsAreRefused()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        ServedContacts served;
        served.add(NewContact("Ann").in("Friends"));
        const HttpReply reply = served.send(raw);
        QVERIFY2(reply.status >= lowest && reply.status <= highest,
                 qPrintable(QString::number(reply.status)));
        QVERIFY(!reply.body.contains("root:"));
        // After each bad request the server must still answer a normal one.
        QVERIFY(served.get("/").body.contains(">Friends</a>"));
    }

    // Saves reach the pages; an edit left pending does not.
    void pagesFollowTheSavedFiles()
    {
        ServedContacts served;
        served.add(NewContact("Ann").in("Friends"));
        QVERIFY(!served.get("/").body.contains(">Family</a>"));
        served.add(NewContact("Bob").in("Family"));
        QVERIFY(served.get("/").body.contains(">Family</a>"));

        // An edit that is started but not posted changes only the open table, not the saved files.
        Table& photos = served.store.photos();
        photos.first();
        photos.edit();
        photos.setString(ContactField::Name, QStringLiteral("Pending"));
        const HttpReply page = served.get("/?h1=directory&h2=Friends");
        QVERIFY(page.body.contains("> Ann</a>"));
        QVERIFY(!page.body.contains("Pending"));
        // Serving the page must not post, cancel or move the pending edit.
        QCOMPARE(photos.state(), TableState::Edit);
        QCOMPARE(photos.asString(ContactField::Name), QStringLiteral("Pending"));
    }

    // A restore closes the tables and puts whole files in their place, or moves the data
    // directory aside and back.
    void pagesFollowReplacedFiles()
    {
        ServedContacts served;
        served.add(NewContact("Ann").in("Friends"));
        QVERIFY(served.get("/").body.contains(">Friends</a>"));

        QTemporaryDir other;
        {
            // Builds a separate data directory with Bob filed under Family, closed so that its
            // files are complete.
            ContactTables tables(other.path());
            tables.openContactTables();
            saveMembership(tables.ClientDataSetNamesGroups,
                           saveContact(tables.ClientDataSetPhotos, NewContact("Bob")), "Family");
            tables.closeAll();
        }
        const QDir data = QFileInfo(served.store.dataFile(ContactTables::PhotosFile)).dir();
        // The store's tables are closed before their files are replaced, as a restore does.
        served.store.tables.closeAll();
        // std::rename puts each new file over the old one in one step.
        for (const QString& name : {ContactTables::PhotosFile, ContactTables::NamesGroupsFile})
            QVERIFY(std::rename(QFile::encodeName(QDir(other.path()).filePath(name)).constData(),
                                QFile::encodeName(data.filePath(name)).constData()) == 0);
        QByteArray page = served.get("/").body;
        QVERIFY(page.contains(">Family</a>"));
        QVERIFY(!page.contains(">Friends</a>"));

        const QString aside = data.path() + QStringLiteral(".aside");
        QVERIFY(QDir().rename(data.path(), aside));
        // With the data directory gone, the server answers 500; it recovers once the directory is
        // back.
        QVERIFY(served.get("/").status == 500);
        QVERIFY(QDir().rename(aside, data.path()));
        QVERIFY(served.get("/").body.contains(">Family</a>"));
        {
            ContactTables tables(data.path());
            tables.openContactTables();
            saveMembership(tables.ClientDataSetNamesGroups,
                           saveContact(tables.ClientDataSetPhotos, NewContact("Carol")), "Work");
            tables.closeAll();
        }
        // A save through fresh tables on the same directory also reaches the page.
        QVERIFY(served.get("/").body.contains(">Work</a>"));
    }

    void aChangedPictureIsServedAnew()
    {
        ServedContacts served;
        const QByteArray red = encoded(filled(30, 30, Qt::red), "JPG");
        const QByteArray blue = encoded(filled(40, 40, Qt::blue), "JPG");
        const QByteArray row = QByteArray::number(
            served.add(NewContact("Ann").stored(ContactField::Picture, red).in("A")));
        QCOMPARE(served.get("/?h1=photo&h2=" + row).body, red);
        Table& photos = served.store.photos();
        photos.first();
        photos.edit();
        // The new picture is posted under the same row, and the next request must serve its bytes.
        photos.setBlob(ContactField::Picture, blue);
        photos.post();
        QCOMPARE(served.get("/?h1=photo&h2=" + row).body, blue);
    }

    // One client holding many idle connections does not lock another out.
    void oneClientCannotLockOthersOut()
    {
        ServedContacts served;
        served.add(NewContact("Ann").in("Friends"));
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < IntranetServer::ConnectionsInAll + 20; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, quint16(served.server.port()));
        }
        for (auto& socket : idle)
            socket->waitForConnected(1000);
        const HttpReply fresh = SendRawRequest(quint16(served.server.port()), GetRequest("/"),
                                               QHostAddress(QStringLiteral("127.0.0.2")));
        QCOMPARE(fresh.status, 200);
        QVERIFY(fresh.body.contains(">Friends</a>"));
        // The connections over the client's share were closed at once.
        QVERIFY(QTest::qWaitFor([&] {
            // qWaitFor retries for its default 5 s until no more than ConnectionsPerClient of the
            // idle sockets remain connected.
            return std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
                       return socket->state() == QAbstractSocket::ConnectedState;
                   }) <= IntranetServer::ConnectionsPerClient;
        }));
    }

    void aTakenPortIsReported()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost));
        ServedContacts served;
        const QString error =
            served.server.start(QStringLiteral("127.0.0.1"), occupant.serverPort());
        QVERIFY(error.contains(QStringLiteral("in use")));
        QVERIFY(!served.server.isActive());
        // An address that cannot be parsed is reported as well.
        QVERIFY(!served.server.start(QStringLiteral("not an address"), 0).isEmpty());
    }
};

QTEST_MAIN(IntranetServerTest)
#include "tst_IntranetServer.moc"
