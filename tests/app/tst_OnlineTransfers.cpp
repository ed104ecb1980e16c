// Contacts going up to an online group and coming back down, against the stand-in service:
// the upload with its counters, the download with its questions and pictures, the removal
// from a group and the data found by e-mail address.
#include "ContactFields.h"
#include "OnlineFixture.h"
#include "TableFileQuery.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

using namespace online;

namespace {

// Every test uses this one user. Folder is the local folder for its group "Family", with the user
// name in lower case and its blank turned into an underscore.
const QString User = QStringLiteral("Ann Lee");
const QString Password = QStringLiteral("pw");
const QString Folder = QStringLiteral("VELTRANO:\\ann_lee\\Contacts\\Family");
// Fixed UIDs let each test match contacts online against local ones.
const QString UidOne = QStringLiteral("11111111-1111-1111-1111-111111111111");
const QString UidTwo = QStringLiteral("22222222-2222-2222-2222-222222222222");
const QString UidThree = QStringLiteral("33333333-3333-3333-3333-333333333333");

// Encodes a 40×30 image of one plain colour as PNG bytes in memory, for tests that need a real
// picture.
QByteArray pngPicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A local contact with the given name and a fixed UID; with() sets one field and can be chained,
// as the tests do.
NewContact contact(const QString& name, const QString& uid)
{
    return std::move(NewContact(name).with(&Contact::uid, uid));
}

// What the saved membership and contact tables say about the rows of a group.
struct SavedRow {
    QString name;
    QString phoneHome;
    QString nameOriginal;
    // Length in bytes of the stored thumbnail.
    qint64 pictureBytes = 0;
};

} // namespace

// Each test starts m_program itself with the local contacts it needs, while init gives the service
// the account and the group "Family" before every test. m_service lasts the whole run; cleanup
// stops the program after each test.
class TestOnlineTransfers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullUploadStopsAtTheFirstFailure();
    void currentContactGoesUpWithItsPicture();
    void downloadAsksOnceAndMergesWithTheConflictQuestion();
    void knownContactsAskOnceAndJoinTheFolder();
    void downloadRefusesAPictureThatIsNone();
    void downloadSkipsAContactWhoseFieldsDoNotCome_data();
    void downloadSkipsAContactWhoseFieldsDoNotCome();
    void removalMovesTheRowsToDeleted();
    void importByEmailAddress();
    void importByEmailNeedsAnAddress();
    void importFromAGroupChosenOnTheImportPage();

private:
    template <class T = QWidget> T* find(const char* name) { return m_program.find<T>(name); }
    // Logs in and opens the group "Family" by a click, as the user does.
    void openFamily();
    QList<SavedRow> savedRows(const QString& group);
    QJsonObject addOnline(const QString& name, const QString& uid, const QJsonArray& fields,
                          const QString& picture = {});

    StandInService m_service;
    OnlineProgram m_program;
};

// Starts the service once; a non-empty result is the reason it failed, and stops the run.
void TestOnlineTransfers::initTestCase()
{
    const QString failure = m_service.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestOnlineTransfers::init()
{
    // Each case has an account of its own, named so that its folder stays the same.
    m_service.send({{"do", "account"}, {"user", User}, {"password", Password}});
    m_service.group(User, QStringLiteral("Family"));
}

void TestOnlineTransfers::cleanup()
{
    m_program.stop();
}

// Puts one contact into the user's online group "Family". fields is an array of [name, value]
// pairs, and picture is the UID of a picture already stored online. The service's reply to the
// order is returned under the key "id".
QJsonObject TestOnlineTransfers::addOnline(const QString& name, const QString& uid,
                                           const QJsonArray& fields, const QString& picture)
{
    QJsonObject order{{"do", "contact"}, {"user", User},    {"group", "Family"},
                      {"uid", uid},      {"display", name}, {"fields", fields}};
    // With no picture UID, the order carries no "picture" key at all.
    if (!picture.isEmpty())
        order.insert(QStringLiteral("picture"), picture);
    return {{"id", m_service.send(order)}};
}

void TestOnlineTransfers::openFamily()
{
    m_program.login(User, Password);
    auto* groups = find<QListWidget>("ListBoxPhotoAlbumsInVeltrano");
    // The group list must hold only "Family" before it is clicked.
    QCOMPARE(itemTexts(groups), QStringList{"Family"});
    // Clicking the group starts the listing and download of its contacts, and asks any questions
    // that come with them.
    clickItem(groups, 0);
}

// Reads the program's saved tables and returns one group's contacts in the stored "Order".
// photos.txt is read first into a map from "Ordem" to its row; namesGroups.txt then gives the
// group's "OrderPhotos" keys in order, and each key is looked up in that map. A key missing from
// photos.txt gives an empty SavedRow instead of a failure.
QList<SavedRow> TestOnlineTransfers::savedRows(const QString& group)
{
    QList<SavedRow> rows;
    const QString data =
        m_program.store->home.path() + QStringLiteral("/ContactsVeltranoDatabase/");
    QHash<qint64, SavedRow> contacts;
    queryTableFile(
        data + QStringLiteral("photos.txt"),
        R"(SELECT "Ordem", "Name", "PhoneHome", "NameOriginal", length("Thumbnail") FROM data)",
        [&](const TableFileRow& row) {
            contacts.insert(row.integer(0),
                            {row.text(1), row.text(2), row.text(3), row.integer(4)});
        });
    // The group name goes into the SQL text with every single quote doubled, so a name like
    // "O'Neil" stays one string literal.
    const QByteArray sql = "SELECT OrderPhotos FROM data WHERE \"Group\" = '" +
                           group.toUtf8().replace("'", "''") + "' ORDER BY \"Order\"";
    queryTableFile(data + QStringLiteral("namesGroups.txt"), sql.constData(),
                   [&](const TableFileRow& row) { rows << contacts.value(row.integer(0)); });
    return rows;
}

void TestOnlineTransfers::fullUploadStopsAtTheFirstFailure()
{
    m_program.start(m_service,
                    {contact("Bea", UidOne), contact("Carl", UidTwo), contact("Dora", UidThree)});
    openFamily();
    QVERIFY(m_program.shown().isEmpty());
    // As the checks below show, the 2 makes the second NEW CONTACT request fail with an error
    // status: one contact goes up, one fails and the third is never sent.
    m_service.misbehave(QStringLiteral("NEW CONTACT"), QStringLiteral("status"), 2);
    // prompter.answers holds the replies to the program's yes/no questions, in order; false here
    // declines to download the contact that already exists.
    m_program.run->prompter.answers = {false}; // the contact that came back exists here
    click(find("Button62"));

    // 2 checked, 1 succeeded and 1 failed: the upload stopped after its first failure.
    QCOMPARE(find<QLabel>("LabelCheckedExport")->text(), QStringLiteral("2"));
    QCOMPARE(find<QLabel>("LabelSucessoExported")->text(), QStringLiteral("1"));
    QCOMPARE(find<QLabel>("LabelErrosExported")->text(), QStringLiteral("1"));
    QVERIFY(!find("PanelExportingContactsToVeltrano")->isVisible());
    QCOMPARE(m_program.shown(),
             (QStringList{Failure, "Contact already exist, do you want to download it?"}));
    // The first went up with its UID; the third was never tried.
    const QJsonArray online =
        m_service.send({{"do", "contacts"}, {"user", User}, {"group", "Family"}}).toArray();
    QCOMPARE(online.size(), 1);
    QCOMPARE(online[0][QLatin1String("uid")].toString(), UidOne);
    int newContactRequests = 0;
    // Counts every request whose h1 begins with "NEW CONTACT".
    for (const QJsonValue& request : m_service.requests())
        if (request[QLatin1String("fields")][QLatin1String("h1")].toString().startsWith(
                QLatin1String("NEW CONTACT")))
            ++newContactRequests;
    QCOMPARE(newContactRequests, 2);
    // Listed again afterwards: the contact joined the group's folder without a second copy.
    QCOMPARE(itemTexts(find<QListWidget>("ListBoxFotosEmVeltrano")), QStringList{"Bea"});
    const QList<SavedRow> rows = savedRows(Folder);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, QStringLiteral("Bea"));
}

void TestOnlineTransfers::currentContactGoesUpWithItsPicture()
{
    const QByteArray picture = pngPicture();
    m_program.start(m_service, {contact("Pia", UidOne)
                                    .with(&Contact::phoneMobile, "+351 900")
                                    .with(&Contact::emailAddress, "pia@mail.example")
                                    .with(&Contact::picture, picture)});
    openFamily();
    m_program.run->prompter.answers = {false};
    // Emitting aboutToShow by hand lets the menu update its items before one is triggered, just as
    // when the user opens it.
    emit find<QMenu>("PopupMenuPhoto")->aboutToShow();
    find<QAction>("ExportToVeltranoGroup1")->trigger();

    QCOMPARE(find<QLabel>("LabelFotosExported")->text(), QStringLiteral("1"));
    const QJsonArray online =
        m_service.send({{"do", "contacts"}, {"user", User}, {"group", "Family"}}).toArray();
    QCOMPARE(online.size(), 1);
    QCOMPARE(online[0][QLatin1String("display")].toString(),
             QStringLiteral("Pia <pia@mail.example>"));
    QVERIFY(!online[0][QLatin1String("picture")].toString().isEmpty());
    // The picture went as the part "file", a JPEG file named after the suffix, bytes unchanged.
    const QJsonArray requests = m_service.requests();
    QJsonObject pictureRequest;
    // The picture request is the one whose h6 is "Image"; if several match, the last one is kept.
    for (const QJsonValue& request : requests)
        if (request[QLatin1String("fields")][QLatin1String("h6")].toString() ==
            QLatin1String("Image"))
            pictureRequest = request.toObject();
    const QJsonObject fields = pictureRequest[QLatin1String("fields")].toObject();
    // h9 ties the picture to its contact: it equals the contact's id online.
    QCOMPARE(fields[QLatin1String("h9")].toString(), online[0][QLatin1String("id")].toString());
    const QJsonObject file = pictureRequest[QLatin1String("files")][0].toObject();
    QCOMPARE(file[QLatin1String("filename")].toString(), QStringLiteral("temp.JPG"));
    // The service records file bytes as hex; decoding gives back the PNG bytes exactly, even
    // though the file name ends in .JPG.
    QCOMPARE(QByteArray::fromHex(file[QLatin1String("hex")].toString().toLatin1()), picture);
    // The temporary file is gone once the upload is done.
    QVERIFY(!QFile::exists(m_program.store->home.filePath(QStringLiteral("temp.JPG"))));
}

void TestOnlineTransfers::downloadAsksOnceAndMergesWithTheConflictQuestion()
{
    const QByteArray png = pngPicture();
    // Stores a PNG picture online under the UID "PICTURE-1" for Ann Lee's contact.
    m_service.send({{"do", "picture"},
                    {"uid", "PICTURE-1"},
                    {"type", "image/png"},
                    {"hex", QString::fromLatin1(png.toHex())}});
    // The display text holds HTML character references, which the contact list below shows as '<'
    // and '>'.
    addOnline(QStringLiteral("Ann Lee &#60;ann@mail.example&#62;"), UidOne,
              {QJsonArray{"Name", "Ann Lee"}, QJsonArray{"Phone-H", "222"},
               QJsonArray{"Phone-H", "333"}, QJsonArray{"Image", "photo"}},
              QStringLiteral("PICTURE-1"));
    addOnline(QStringLiteral("Ed New"), UidTwo,
              {QJsonArray{"Name", "Ed New"}, QJsonArray{"Phone-H", "444"}});
    // Locally only Ann Lee exists, with home phone 111; Ed New is new.
    m_program.start(m_service, {contact("Ann Lee", UidOne).with(&Contact::phoneHome, "111")});
    m_program.run->prompter.answers = {true, true}; // download existing ones; take 222
    openFamily();

    // The questions come in this order: first whether to download an existing contact, then the
    // conflict on the home phone.
    QCOMPARE(m_program.shown(),
             (QStringList{"Contact already exist, do you want to download it?",
                          "Conflict exist: do you want to update  '111' to '222' ?"}));
    QCOMPARE(itemTexts(find<QListWidget>("ListBoxFotosEmVeltrano")),
             (QStringList{"Ann Lee <ann@mail.example>", "Ed New"}));
    const QList<SavedRow> rows = savedRows(Folder);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QStringLiteral("Ann Lee"));
    QCOMPARE(rows[0].phoneHome, QStringLiteral("222")); // the second "Phone-H" is not merged
    // NameOriginal is the folder, a '+' and the name: here Folder + "+Ann Lee".
    QCOMPARE(rows[0].nameOriginal, Folder + QStringLiteral("+Ann Lee"));
    QVERIFY(rows[0].pictureBytes > 0);
    QCOMPARE(rows[1].name, QStringLiteral("Ed New"));
    QCOMPARE(rows[1].phoneHome, QStringLiteral("444"));
    // Ed New had no picture, so his thumbnail length is 0.
    QCOMPARE(rows[1].pictureBytes, 0);
    // The picture was asked for by its UID at the largest size kept.
    bool asked = false;
    // Only the last ReturnUIDasFile request decides asked: it must name "PICTURE-1" in h5 and
    // "640" in h6.
    for (const QJsonValue& request : m_service.requests()) {
        const QJsonObject fields = request[QLatin1String("fields")].toObject();
        if (fields[QLatin1String("h1")].toString() == QLatin1String("ReturnUIDasFile"))
            asked = fields[QLatin1String("h5")].toString() == QLatin1String("PICTURE-1") &&
                    fields[QLatin1String("h6")].toString() == QLatin1String("640");
    }
    QVERIFY(asked);
    // The group shows on the right.
    QCOMPARE(find<QComboBox>("ComboBoxAlbums")->currentText(), Folder);
}

void TestOnlineTransfers::knownContactsAskOnceAndJoinTheFolder()
{
    // Both contacts exist online and locally with the same UIDs.
    addOnline(QStringLiteral("Nia"), UidOne,
              QJsonArray{QJsonArray{"Name", "Nia"}, QJsonArray{"Phone-H", "123"}});
    addOnline(QStringLiteral("Oto"), UidTwo, QJsonArray{QJsonArray{"Name", "Oto"}});
    m_program.start(m_service, {contact("Nia", UidOne), contact("Oto", UidTwo)});
    // A single false answers the single question, which covers both contacts.
    m_program.run->prompter.answers = {false};
    const qsizetype before = m_service.requests().size();
    openFamily();
    QCOMPARE(m_program.shown(), QStringList{"Contact already exist, do you want to download it?"});
    const QList<SavedRow> rows = savedRows(Folder);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QStringLiteral("Nia"));
    QCOMPARE(rows[0].phoneHome, QString()); // its fields were not downloaded
    QCOMPARE(rows[1].name, QStringLiteral("Oto"));
    const QJsonArray requests = m_service.requests();
    // Only requests made after opening the group are checked; none is GET UID, so no contact's
    // fields were fetched.
    for (qsizetype i = before; i < requests.size(); ++i)
        QVERIFY(requests[i][QLatin1String("fields")][QLatin1String("h1")].toString() !=
                QLatin1String("GET UID"));
}

void TestOnlineTransfers::downloadRefusesAPictureThatIsNone()
{
    // This "picture" is HTML text declared as image/jpeg, so its bytes do not form an image.
    m_service.send({{"do", "picture"},
                    {"uid", "NOT-A-PICTURE"},
                    {"type", "image/jpeg"},
                    {"hex", QString::fromLatin1(QByteArray("<HTML>error</HTML>").toHex())}});
    addOnline(QStringLiteral("Fay"), UidThree,
              {QJsonArray{"Name", "Fay"}, QJsonArray{"Image", "photo"}},
              QStringLiteral("NOT-A-PICTURE"));
    m_program.start(m_service);
    openFamily();
    // The failed picture gives one Failure message, but Fay is still saved, with no thumbnail.
    QCOMPARE(m_program.shown(), QStringList{Failure});
    const QList<SavedRow> rows = savedRows(Folder);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, QStringLiteral("Fay"));
    QCOMPARE(rows[0].pictureBytes, 0);
}

void TestOnlineTransfers::downloadSkipsAContactWhoseFieldsDoNotCome_data()
{
    // how is the way the service spoils the GET UID answer. Garbage gives no message, while a
    // closed connection or an error status gives Failure.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("garbage") << "garbage" << QStringList{};
    QTest::newRow("connection closed half-way") << "close" << QStringList{Failure};
    QTest::newRow("error status") << "status" << QStringList{Failure};
}

void TestOnlineTransfers::downloadSkipsAContactWhoseFieldsDoNotCome()
{
    QFETCH(QString, how);
    QFETCH(QStringList, shown);
    addOnline(QStringLiteral("Lia"), UidOne, QJsonArray{QJsonArray{"Name", "Lia"}});
    addOnline(QStringLiteral("Max"), UidTwo, QJsonArray{QJsonArray{"Name", "Max"}});
    m_program.start(m_service);
    // As the checks show, only Lia's GET UID answer is spoiled: her fields never arrive, while
    // Max's do.
    m_service.misbehave(QStringLiteral("GET UID"), how);
    openFamily();
    QCOMPARE(m_program.shown(), shown);
    // Both contacts are still listed, but only Max is saved.
    QCOMPARE(itemTexts(find<QListWidget>("ListBoxFotosEmVeltrano")), (QStringList{"Lia", "Max"}));
    const QList<SavedRow> rows = savedRows(Folder);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, QStringLiteral("Max"));
}

void TestOnlineTransfers::removalMovesTheRowsToDeleted()
{
    addOnline(QStringLiteral("Gil"), UidOne, QJsonArray{QJsonArray{"Name", "Gil"}});
    addOnline(QStringLiteral("Hal"), UidTwo, QJsonArray{QJsonArray{"Name", "Hal"}});
    m_program.start(m_service);
    openFamily();
    QCOMPARE(savedRows(Folder).size(), 2);
    auto* contacts = find<QListWidget>("ListBoxFotosEmVeltrano");
    // Selects Gil; BitBtn10 removes the selected contact.
    clickItem(contacts, 0);
    click(find("BitBtn10"));
    QVERIFY(m_program.shown().isEmpty());
    QCOMPARE(itemTexts(contacts), QStringList{"Hal"});
    const QList<SavedRow> kept = savedRows(Folder);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].name, QStringLiteral("Hal"));
    // Removed rows move to a folder with "Deleted" placed after the prefix, and the group's folder
    // keeps only Hal.
    const QList<SavedRow> deleted =
        savedRows(QStringLiteral("VELTRANO:\\Deleted\\ann_lee\\Contacts\\Family"));
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted[0].name, QStringLiteral("Gil"));

    // The service keeps the contact after all: the rows stay where they are.
    m_service.misbehave(QStringLiteral("ERASEUID"), QStringLiteral("status"));
    // With ERASEUID now failing, removing Hal gives one Failure message and his row stays in the
    // folder.
    clickItem(contacts, 0);
    click(find("BitBtn10"));
    QCOMPARE(m_program.shown(), QStringList{Failure});
    QCOMPARE(savedRows(Folder).size(), 1);
}

void TestOnlineTransfers::importByEmailAddress()
{
    // The online contact carries the address and the fields Phone-M and Fax, under a UID different
    // from the local Ivy's.
    m_service.send(
        {{"do", "contact"},
         {"user", User},
         {"group", "Family"},
         {"uid", UidTwo},
         {"display", "Ivy"},
         {"email", "ivy@mail.example"},
         {"fields", QJsonArray{QJsonArray{"Phone-M", "999"}, QJsonArray{"Fax", "888"}}}});
    // The local Ivy has two addresses: one known online and one the service does not know.
    m_program.start(m_service, {contact("Ivy", UidOne)
                                    .with(&Contact::emailAddress, "ivy@mail.example")
                                    .with(&Contact::emailAddressWork, "nobody@mail.example")});
    // The views' menu, as it is about to show, then its item.
    emit find<QMenu>("PopupMenuPhoto")->aboutToShow();
    auto* item = find<QAction>("ImportFromVeltrano1");
    // Checks that the item exists and is enabled before it is triggered.
    QVERIFY(item && item->isEnabled());
    item->trigger();
    // Only the unknown work address gives a message; the known address imports without one.
    QCOMPARE(m_program.shown(), QStringList{"No information available for 'nobody@mail.example'"});
    const QString data =
        m_program.store->home.path() + QStringLiteral("/ContactsVeltranoDatabase/photos.txt");
    QStringList saved;
    // The two values from the online contact are now in the saved table.
    queryTableFile(data, "SELECT PhoneMobile, Fax FROM data",
                   [&](const TableFileRow& row) { saved << row.text(0) << row.text(1); });
    QCOMPARE(saved, (QStringList{"999", "888"}));
    // Not logged in: the request named no user.
    QVERIFY(!m_service.requests().last()[QLatin1String("fields")].toObject().contains(
        QLatin1String("h2")));
}

void TestOnlineTransfers::importByEmailNeedsAnAddress()
{
    m_program.start(m_service, {contact("Kim", UidOne)});
    // The request count before the attempts; no request should follow.
    const int requests = m_service.requests().size();
    auto* pages = find<QTabWidget>("PageControl1");
    // From the views' menu while the Import page shows, then from the Contact page's button.
    QCOMPARE(pages->currentIndex(), 0);
    emit find<QMenu>("PopupMenuPhoto")->aboutToShow();
    find<QAction>("ImportFromVeltrano1")->trigger();
    // With no e-mail address the program says so, switches to the contact data page and puts focus
    // in the address box.
    QCOMPARE(m_program.shown(), QStringList{"You just input the contacts e-mail address"});
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheetContactData"));
    QCOMPARE(m_program.main().focusWidget(), find("DBEditEmailAddress"));
    // The Contact page's button gives the same refusal, a second message.
    click(find("BitBtnImportDataFromVeltrano"));
    QCOMPARE(m_program.shown().size(), 2);
    // Neither attempt reached the service.
    QCOMPARE(m_service.requests().size(), requests);
}

void TestOnlineTransfers::importFromAGroupChosenOnTheImportPage()
{
    addOnline(QStringLiteral("Jo"), UidOne, QJsonArray{QJsonArray{"Name", "Jo"}});
    m_program.start(m_service);
    // Logs in without opening any group.
    m_program.login(User, Password);
    auto* pages = find<QTabWidget>("PageControl1");
    // Clicks the tab at index 0, the Import page.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    QStringList offered;
    // The popup of online groups lists their names; Down then Return picks the first one.
    whenShown("PopupMenuOnlineGroups", [&offered](QWidget& menu) {
        for (const QAction* action : menu.actions())
            offered << action->text();
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    click(find("BitBtnImportFromVeltrano"));
    QCOMPARE(offered, QStringList{"Family"});
    // Choosing a group switches to the group page, then lists and saves its contact Jo.
    QCOMPARE(pages->currentWidget(), find("TabSheetVeltrano"));
    QCOMPARE(itemTexts(find<QListWidget>("ListBoxFotosEmVeltrano")), QStringList{"Jo"});
    QCOMPARE(savedRows(Folder).size(), 1);
}

QTEST_MAIN(TestOnlineTransfers)
#include "tst_OnlineTransfers.moc"
