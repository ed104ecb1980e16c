/*
 * Runs one full browser session against the intranet server. Two contacts are filed in one folder,
 * each with a 200 pixel JPEG picture and a 50 pixel BMP icon. The server is started with a
 * password, and Chromium logs in through the form, walks down to the folder and checks the
 * thumbnails and names. It then saves a screenshot and opens one full picture.
 */
#include "ContactFields.h"
#include "ContactStore.h"
#include "FixedClock.h"
#include "HeadlessChromium.h"
#include "IntranetServer.h"
#include "SavedContacts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

namespace {

// Gives a square of one colour encoded in the named Qt image format, such as "JPG" or "BMP".
QByteArray encoded(Qt::GlobalColor color, int size, const char* format)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// The pages as a browser shows them: Chromium logs in through the form, opens a folder and
// loads the thumbnails of its members.
class IntranetBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void logInOpenAFolderSeeTheThumbnails()
    {
        ContactStore store;
        // The tags in the first name check that names reach the page as text.
        for (const auto& [name, color] :
             {std::pair{"Ann <b>Lee</b>", Qt::red}, std::pair{"Bob", Qt::darkGreen}})
            store.add(NewContact(QString::fromLatin1(name))
                          .stored(ContactField::Picture, encoded(color, 200, "JPG"))
                          .stored(ContactField::Icon, encoded(color, 50, "BMP"))
                          .in("GROUP:\\Friends"));
        FixedClock clock(QDateTime::currentDateTime());
        SavedContacts saved(QFileInfo(store.dataFile(ContactTables::PhotosFile)).path());
        IntranetServer server(saved, clock);
        server.setPassword(QStringLiteral("open sesame"));
        // An empty string means the server started; port 0 lets the system pick one, which is read
        // back through port().
        QCOMPARE(server.start(QStringLiteral("127.0.0.1"), 0), QString());

        HeadlessChromium browser;
        QVERIFY2(browser.started(), qPrintable(browser.failure()));
        const QString entry = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
        browser.evaluate(QStringLiteral("location.href = '%1'").arg(entry));
        QVERIFY(browser.waitFor("document.readyState == 'complete' && !!document.forms.mainForm"));
        // Before login only the form shows, with no folder name.
        QVERIFY(!browser.evaluate("document.body.innerText").toString().contains("GROUP:"));

        // Fills the password field h11 and clicks the ba3 button, posting the form as a person
        // would.
        browser.evaluate("document.forms.mainForm.h11.value = 'open sesame';"
                         "document.forms.mainForm.ba3.click()");
        QVERIFY(browser.waitFor("document.readyState == 'complete' && document.links.length == 1"));
        QCOMPARE(browser.evaluate("document.links[0].textContent").toString(),
                 QStringLiteral("GROUP:"));
        // The session cookie is HttpOnly, so page scripts cannot read it.
        QVERIFY2(browser.evaluate("document.cookie").toString().isEmpty(),
                 "the session is HttpOnly");

        browser.evaluate("document.links[0].click()");
        QVERIFY(browser.waitFor("document.readyState == 'complete' && document.links.length == 1 "
                                "&& document.links[0].textContent == 'Friends'"));
        browser.evaluate("document.links[0].click()");
        QVERIFY(browser.waitFor("document.readyState == 'complete' && document.images.length == 2 "
                                "&& [...document.images].every(i => i.complete)"));
        // Widths of 50 show that the thumbnails are the icons, not the 200 pixel pictures.
        QCOMPARE(
            browser.evaluate("[...document.images].map(i => i.naturalWidth).join()").toString(),
            QStringLiteral("50,50"));
        QCOMPARE(browser.evaluate("[...document.links].map(a => a.textContent.trim()).join('|')")
                     .toString(),
                 QStringLiteral("Ann <b>Lee</b>|Bob"));

        // The screenshot goes to the working directory for a person to look at, and its path is
        // printed.
        const QByteArray png = browser.screenshot();
        QVERIFY(!QImage::fromData(png, "PNG").isNull());
        QFile shot(QDir::current().filePath(QStringLiteral("intranet_folder_page.png")));
        QVERIFY(shot.open(QIODevice::WriteOnly));
        shot.write(png);
        qInfo() << "screenshot:" << shot.fileName();

        // The thumbnail's link opens the full picture as an image document, and its width of 200
        // matches the stored picture.
        browser.evaluate("document.images[0].closest('a').click()");
        QVERIFY(browser.waitFor("document.contentType == 'image/jpeg' && "
                                "document.images.length == 1 && document.images[0].complete"));
        QCOMPARE(browser.evaluate("document.images[0].naturalWidth").toInt(), 200);
    }
};

QTEST_MAIN(IntranetBrowserTest)
#include "tst_IntranetBrowser.moc"
