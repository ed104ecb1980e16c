/*
 * Tests the SyncML contact exchange over contact tables with the rules installed. It covers vCards
 * written from contacts, server cards applied as Add, Replace and Delete, the commands a session's
 * Sync sends, and the state file that keeps identifiers between sessions. SyncWorld builds one
 * session over a fresh ContactWorld, with a fixed host and the item counter at 100, so the first
 * LUID a test sees is 100. Received items are wrapped by ServerCommand into the element form the
 * exchange reads.
 */
#include "ContactFields.h"
#include "ContactWorld.h"
#include "MessageOutline.h"
#include "SyncContactExchange.h"
#include "SyncState.h"
#include "VCardPhoto.h"
#include "VCardWriter.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// The session host is given mixed-case with its scheme; the LUID keys the tests look up use
// HostPart, the same host lower-cased without the scheme.
const QString Host = QStringLiteral("HTTPS://Sync.Example/sync");
const QString HostPart = QStringLiteral("sync.example/sync");

// The lines of a card between BEGIN and END.
QStringList cardLines(const QString& text)
{
    // A written card starts with CR LF before BEGIN, so splitting gives an empty item, BEGIN and
    // VERSION first, and END plus an empty item last; mid(3, size - 5) keeps what lies between.
    // For example, "\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nEND:VCARD\r\n" splits into 6 items,
    // and mid(3, 1) is just "FN:A".
    QStringList lines = text.split(QStringLiteral("\r\n"));
    return lines.mid(3, lines.size() - 5);
}

// A server command element carrying a card, as the answer reader hands it on.
struct ServerCommand {
    QDomDocument document;
    QDomElement element;
    // An empty target, source or card leaves its element out. The card goes into CDATA, so its
    // text needs no XML escaping.
    ServerCommand(const QString& name, const QString& target, const QString& source, const QString& card = {})
    {
        QString xml = QStringLiteral("<%1><CmdID>1</CmdID><Item>").arg(name);
        if (!target.isEmpty())
            xml += QStringLiteral("<Target><LocURI>%1</LocURI></Target>").arg(target);
        if (!source.isEmpty())
            xml += QStringLiteral("<Source><LocURI>%1</LocURI></Source>").arg(source);
        if (!card.isEmpty())
            xml += QStringLiteral("<Data><![CDATA[%1]]></Data>").arg(card);
        xml += QStringLiteral("</Item></%1>").arg(name);
        document.setContent(xml);
        element = document.documentElement();
    }
};

// The contact tables of a fresh program with one session's exchange over them.
struct SyncWorld {
    ContactWorld world;
    // The state file is put in the world's program directory, so it goes away with the test's
    // temporary directory.
    SyncState state{world.home.filePath(SyncState::FileName)};
    SyncSessionValues values;
    SyncMessageBuilder builder{values};
    // Declared after everything it is built from: world, state, values and builder.
    SyncContactExchange exchange{world.tables, world.lifecycle, state, values, builder};
    QStringList report;

    SyncWorld()
    {
        // The same host serves as session host, host URL and target. ItemCounter at 100 makes the
        // first LUID handed out 100, the number the tests expect.
        values.SessionHost = values.SessionHostUrl = values.TargetUri = Host;
        values.SessionDatabase = QStringLiteral("contacts");
        values.ServerUri = QStringLiteral("http://srv/sync");
        values.ItemCounter = 100;
        // Every report line is collected in order, for tests to check the last one or look for
        // one.
        exchange.report = [this](const QString& line) { report << line; };
    }

    QString receive(const QString& name, const QString& target, const QString& source, const QString& card)
    {
        ServerCommand command(name, target, source, card);
        // Answers the status the exchange gives the item: 201 for an add, 200 for a replace in the
        // tests below.
        return exchange.ApplyServerItem(command.element);
    }

    Contact contactWithUid(const QString& uid)
    {
        // Indexes are rebuilt before the scan; an empty contact is returned when no contact has
        // the UID.
        world.lifecycle.RebuildIndexes();
        for (const Contact& contact : allContacts())
            if (contact.uid == uid)
                return contact;
        return {};
    }

    QList<Contact> allContacts()
    {
        QList<Contact> contacts;
        Table& photos = world.photos();
        // Ordered by key, so contacts come in the order they were added.
        photos.setIndexFieldNames(ContactField::Ordem);
        for (photos.first(); !photos.eof(); photos.next())
            contacts << readContact(photos);
        return contacts;
    }

    // The commands of the Sync built, as "Add 100 Ann Lee".
    QStringList buildSync()
    {
        // Each call builds a whole new message, with the LUID map rebuilt from the state file for
        // the session's host before the Sync is built.
        builder.BeginMessage();
        state.RebuildLuidMap(values.hostPart());
        exchange.BuildSync();
        QDomDocument message;
        message.setContent(builder.FinishMessage());
        QStringList commands;
        // Only the Sync element inside SyncBody is read.
        const QDomElement sync = message.documentElement().firstChildElement(QStringLiteral("SyncBody")).firstChildElement(QStringLiteral("Sync"));
        for (QDomElement command = sync.firstChildElement(); !command.isNull(); command = command.nextSiblingElement()) {
            // Target, Source and CmdID are the Sync's own children, not commands.
            if (command.tagName() == QLatin1String("Target") || command.tagName() == QLatin1String("Source") || command.tagName() == QLatin1String("CmdID"))
                continue;
            // A line is the command name and the item's source LocURI, then the card's FN value if
            // there is one. A Delete carries no card, giving lines such as "Delete 101".
            QString line = command.tagName() + QLatin1Char(' ') + SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), QStringLiteral("Source"), QStringLiteral("LocURI")});
            const QString card = command.firstChildElement(QStringLiteral("Item")).firstChildElement(QStringLiteral("Data")).text();
            for (const QString& cardLine : card.split(QLatin1Char('\n')))
                if (cardLine.startsWith(QLatin1String("FN:")))
                    line += QLatin1Char(' ') + cardLine.mid(3).trimmed();
            commands << line;
        }
        return commands;
    }
};

} // namespace

class tst_SyncContacts : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a contact with the lines its card must hold between VERSION and END. Together
    // they show the phone and e-mail order, the mobile number trimmed, a "PoBox=" part of the zip
    // code sent as ADR's box, a name's parenthesised part dropped, and non-ASCII text sent as
    // quoted-printable UTF-8.
    void writtenCards_data()
    {
        QTest::addColumn<Contact>("contact");
        QTest::addColumn<QStringList>("lines");
        Contact phones;
        phones.name = QStringLiteral("Ann Lee");
        phones.firstName = QStringLiteral("Ann");
        phones.familyName = QStringLiteral("Lee");
        phones.phoneHome = QStringLiteral("21 1");
        phones.phoneWork = QStringLiteral("21 2");
        phones.phoneMobile = QStringLiteral("  912 ");
        phones.pager = QStringLiteral("5");
        phones.fax = QStringLiteral("6");
        phones.emailAddress = QStringLiteral("ann@home.pt");
        phones.emailAddressWork = QStringLiteral("ann@work.pt");
        // The work e-mail line comes before the home one, and the mobile's spaces are trimmed; N
        // is family;given;; from the name fields.
        QTest::newRow("phones and e-mails in their order")
            << phones
            << QStringList{"N:Lee;Ann;;", "FN:Ann Lee", "TEL;HOME;VOICE:21 1", "TEL;WORK;VOICE:21 2",
                           "TEL;CELL;VOICE:912", "TEL;PAGER:5", "TEL;FAX:6",
                           "EMAIL;Work;INTERNET:ann@work.pt", "EMAIL;Home;INTERNET:ann@home.pt"};
        Contact box;
        box.name = QStringLiteral("Box");
        box.zipCode = QStringLiteral("K1A PoBox=12");
        box.address1 = QStringLiteral("Main St 1");
        box.city = QStringLiteral("Lisbon");
        // The number after "PoBox=" becomes ADR's first part, and what precedes it becomes the
        // postal code.
        QTest::newRow("post-office box") << box
                                         << QStringList{"N:Box;;;", "FN:Box", "ADR:12;;Main St 1;Lisbon;;K1A;"};
        Contact subcode;
        subcode.name = QStringLiteral("ACME (subcode)");
        subcode.nickname = QStringLiteral("acme");
        // With no name fields, N takes the whole name with " (subcode)" dropped, and so does FN.
        QTest::newRow("subcode never sent") << subcode << QStringList{"N:ACME;;;", "FN:ACME", "NICKNAME:acme"};
        Contact jose;
        jose.name = QStringLiteral("José");
        jose.firstName = QStringLiteral("José");
        // é goes out as its UTF-8 bytes, =C3=A9, in the given-name part of N and in FN.
        QTest::newRow("quoted-printable UTF-8")
            << jose
            << QStringList{"N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;Jos=C3=A9;;",
                           "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Jos=C3=A9"};
    }

    void writtenCards()
    {
        QFETCH(Contact, contact);
        QFETCH(QStringList, lines);
        // The card text must begin with CR LF before BEGIN, which cardLines depends on.
        const QString text = VCardText(ContactToVCard(contact));
        QVERIFY(text.startsWith(QStringLiteral("\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("\r\nEND:VCARD\r\n")));
        QCOMPARE(cardLines(text), lines);
    }

    // Cards as several address books write them, each taken whole into a new contact.
    void receivedCards_data()
    {
        QTest::addColumn<QString>("card");
        // Each row expects the fields in the order of this list; the middle name holds one name
        // per line.
        QTest::addColumn<QStringList>("fields"); // Name|mobile|home|work|fax|street|city|zip|email|emailWork|middle
        // A quoted-printable soft break ('=' at a line's end) joins the two halves of the given
        // name. Of the two CELL numbers, the first is kept. The WORK FAX number fills both work
        // phone and fax, and the PREF VOICE number becomes the home phone. The HOME address is
        // taken over the WORK one.
        QTest::newRow("2.1 bare types, quoted-printable soft break")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Silva;Jo=C3=\r\n=A3o;Pedro;Dr.\r\n"
               "TEL;CELL:911\r\nTEL;CELL:922\r\nTEL;WORK;FAX:213\r\nTEL;PREF;VOICE:214\r\n"
               "ADR;HOME:;;Rua A;Porto;;4000;PT\r\nADR;WORK:;;Rua B;Braga;;4700;PT\r\n"
               "EMAIL;INTERNET:joao@casa.pt\r\nEND:VCARD\r\n"
            << QStringList{"João Pedro Silva", "911", "214", "213", "213", "Rua A", "Porto", "4000", "joao@casa.pt", "", "Pedro"};
        // The middle names "Mary,Jo" appear in the name with spaces and in the middle name one per
        // line. The folded line joins "93" and "9 000" into "939 000", and "\," unescapes to a
        // comma. The WORK pref number fills home and work phones, and each e-mail goes by its
        // TYPE.
        QTest::newRow("3.0 TYPE lists, folded lines, grouped items")
            << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;Mary,Jo;;\r\nFN:Ann Lee\r\n"
               "item1.TEL;type=WORK;type=pref:+351 21\r\nTEL;TYPE=CELL,VOICE:93\r\n 9 000\r\n"
               "item2.ADR;TYPE=WORK:;;Long Street\\, 5;Faro;;8000;PT\r\n"
               "EMAIL;TYPE=INTERNET,WORK:ann@firm.pt\r\nEMAIL;TYPE=INTERNET,HOME:ann@x.pt\r\nEND:VCARD\r\n"
            << QStringList{"Ann Mary Jo Lee", "939 000", "+351 21", "+351 21", "", "Long Street, 5", "Faro", "8000", "ann@x.pt", "ann@firm.pt", "Mary\nJo"};
        // Here the name comes from the work e-mail, not from FN, and the e-mail fills only the
        // work e-mail field.
        QTest::newRow("4.0 with a photo, name from the e-mail")
            << "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:ACME\r\nEMAIL;TYPE=work:info@acme.pt\r\n"
               "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\r\nEND:VCARD\r\n"
            << QStringList{"info@acme.pt", "", "", "", "", "", "", "", "", "info@acme.pt", ""};
        // A card with FN only, "ACME", names the contact "ACME (subcode)".
        QTest::newRow("only a formatted name")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:ACME\r\nEND:VCARD\r\n"
            << QStringList{"ACME (subcode)", "", "", "", "", "", "", "", "", "", ""};
        // The written post-office box row in reverse: ADR's first part comes back after "PoBox="
        // in the zip code.
        QTest::newRow("post-office box comes back in the zip code")
            << "\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Box;;;\r\nFN:Box\r\nADR:12;;Main St 1;Lisbon;;K1A;\r\nEND:VCARD\r\n"
            << QStringList{"Box", "", "", "", "", "Main St 1", "Lisbon", "K1A PoBox=12", "", "", ""};
    }

    void receivedCards()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, fields);
        SyncWorld sync;
        // Source s1 with no target is a new item, answered 201.
        QCOMPARE(sync.receive(QStringLiteral("Add"), {}, QStringLiteral("s1"), card), QStringLiteral("201"));
        const QList<Contact> contacts = sync.allContacts();
        QCOMPARE(contacts.size(), 1);
        const Contact& c = contacts.first();
        QCOMPARE((QStringList{c.name, c.phoneMobile, c.phoneHome, c.phoneWork, c.fax, c.address1, c.city,
                              c.zipCode, c.emailAddress, c.emailAddressWork, c.middleName}),
                 fields);
        // 36 characters, the length of a UUID in its usual text form.
        QCOMPARE(c.uid.size(), 36);
        // The report line names the new contact and the LUID 100 it was given.
        QVERIFY(sync.report.last().startsWith(QStringLiteral("Added:") + c.name + QStringLiteral(" (LocURI=100)")));
    }

    // A server card's picture becomes the contact's picture; a later card without one leaves
    // it; a picture too large is left out with a report line, the card's fields still taken.
    void receivedPictures()
    {
        SyncWorld sync;
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString head = QStringLiteral("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;\r\n");
        // The base64 data starts on a folded line and is followed by an empty line before END.
        QCOMPARE(sync.receive(QStringLiteral("Add"), {}, QStringLiteral("1"),
                              head + QStringLiteral("PHOTO;ENCODING=BASE64;TYPE=PNG:\r\n ") +
                                  QString::fromLatin1(png.toBase64()) + QStringLiteral("\r\n\r\nEND:VCARD\r\n")),
                 QStringLiteral("201"));
        // The picture is expected back as 31 by 21, one pixel larger each way than the 30 by 20
        // image sent.
        QCOMPARE(QImage::fromData(sync.allContacts().value(0).picture).size(), QSize(31, 21));
        // A Replace from the same source with no PHOTO changes the phone and keeps the picture.
        QCOMPARE(sync.receive(QStringLiteral("Replace"), {}, QStringLiteral("1"),
                              head + QStringLiteral("TEL;CELL:5\r\nEND:VCARD\r\n")),
                 QStringLiteral("200"));
        QCOMPARE(sync.allContacts().value(0).phoneMobile, QStringLiteral("5"));
        QCOMPARE(QImage::fromData(sync.allContacts().value(0).picture).size(), QSize(31, 21));

        // Base64 holds 3 bytes in every 4 characters, so this many characters decode to more than
        // the limit. For example, a limit of 300 gives 400 + 8 = 408 characters, which is 306
        // bytes.
        const QString huge = QStringLiteral("PHOTO;ENCODING=b:") +
                             QString(MaximumVCardPhotoBytes / 3 * 4 + 8, QLatin1Char('A'));
        // Still 201: the contact is added with its fields, and only the picture is dropped.
        QCOMPARE(sync.receive(QStringLiteral("Add"), {}, QStringLiteral("2"),
                              QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dias;Bo;;;\r\n") + huge +
                                  QStringLiteral("\r\nEND:VCARD\r\n")),
                 QStringLiteral("201"));
        QVERIFY(sync.report.contains(QStringLiteral("Bo Dias: the picture is too large and was left out.")));
        QCOMPARE(sync.allContacts().size(), 2);
    }

    // A server item met for the first time gets a LUID, a contact and a Map entry; the same
    // item again reuses them; a Replace that names the LUID edits that contact; a Delete
    // removes it, and one of an unknown item changes nothing.
    void identifiersOfServerItems()
    {
        SyncWorld sync;
        const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;\r\nTEL;CELL:1\r\nEND:VCARD\r\n");
        // A message is begun so Map items can collect in the builder.
        sync.builder.BeginMessage();
        QCOMPARE(sync.receive(QStringLiteral("Add"), {}, QStringLiteral("12"), card), QStringLiteral("201"));
        QCOMPARE(sync.builder.PendingMapItems, (QList<QPair<QString, QString>>{{QStringLiteral("12"), QStringLiteral("100")}}));
        // SOURCURI keys join ServerUri and the server's source with "+", and are matched whole, so
        // source 123 finds nothing.
        QCOMPARE(sync.state.GetSyncState(QStringLiteral("SOURCURI"), QStringLiteral("http://srv/sync+12")), QStringLiteral("100"));
        QCOMPARE(sync.state.GetSyncState(QStringLiteral("SOURCURI"), QStringLiteral("http://srv/sync+123")), QString());
        // The SMLLOURI record keyed by host part and LUID 100 holds the UID of the contact made.
        const QString uid = sync.state.GetSyncState(QStringLiteral("SMLLOURI"), QStringLiteral("LOCURI=") + HostPart + QStringLiteral("+100END;"));
        QCOMPARE(sync.contactWithUid(uid).phoneMobile, QStringLiteral("1"));

        sync.builder.BeginMessage();
        const QString changed = QString(card).replace(QStringLiteral("CELL:1"), QStringLiteral("CELL:2"));
        // Source 12 again reuses LUID 100, so the counter has moved only once, to 101.
        QCOMPARE(sync.receive(QStringLiteral("Replace"), {}, QStringLiteral("12"), changed), QStringLiteral("200"));
        QCOMPARE(sync.builder.PendingMapItems.first().second, QStringLiteral("100"));
        QCOMPARE(sync.values.ItemCounter, 101);
        // A Replace that names LUID 100 as its target, with no source, edits the same contact.
        QCOMPARE(sync.receive(QStringLiteral("Replace"), QStringLiteral("100"), {}, QString(card).replace(QStringLiteral("CELL:1"), QStringLiteral("CELL:3"))),
                 QStringLiteral("200"));
        QCOMPARE(sync.allContacts().size(), 1);
        QCOMPARE(sync.contactWithUid(uid).phoneMobile, QStringLiteral("3"));
        QVERIFY(sync.report.last().startsWith(QStringLiteral("Replaced:Ann Lee (LocURI=100)")));

        ServerCommand unknown(QStringLiteral("Delete"), QStringLiteral("555"), {});
        // A Delete of an unknown LUID answers 201 and changes nothing.
        QCOMPARE(sync.exchange.ApplyServerDelete(unknown.element), QStringLiteral("201"));
        ServerCommand remove(QStringLiteral("Delete"), QStringLiteral("100"), {});
        // A Delete of LUID 100 answers 200, removes the contact and drops its SMLLOURI record.
        QCOMPARE(sync.exchange.ApplyServerDelete(remove.element), QStringLiteral("200"));
        QCOMPARE(sync.report.last(), QStringLiteral("Deleted:Ann Lee"));
        QVERIFY(sync.allContacts().isEmpty());
        QCOMPARE(sync.state.GetSyncState(QStringLiteral("SMLLOURI"), QStringLiteral("LOCURI=") + HostPart + QStringLiteral("+100END;")), QString());
    }

    // An item without data makes its identifiers and no contact; a card that cannot be read
    // is skipped with its status left at 201.
    void itemsWithoutAReadableCard()
    {
        SyncWorld sync;
        // Source 7, with no data, still takes LUID 100; source 8, whose card cannot be read, takes
        // 101, as its SOURCURI record shows.
        QCOMPARE(sync.receive(QStringLiteral("Add"), {}, QStringLiteral("7"), {}), QStringLiteral("201"));
        QCOMPARE(sync.receive(QStringLiteral("Add"), {}, QStringLiteral("8"), QStringLiteral("no card here")), QStringLiteral("201"));
        QVERIFY(sync.allContacts().isEmpty());
        QCOMPARE(sync.state.GetSyncState(QStringLiteral("SOURCURI"), QStringLiteral("http://srv/sync+8")), QStringLiteral("101"));
    }

    // What a session sends: every contact of the rows as Add first; later only the contacts
    // changed since the last session as Replace, all of them in a slow sync; a contact gone
    // from the rows as Delete.
    void chosenCommands()
    {
        SyncWorld sync;
        // Both contacts are changed at the same time that LastSyncTime names below, so that time
        // does not count them as changed since.
        sync.world.clock.current = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
        const qint64 ann = sync.world.add(NewContact(QStringLiteral("Ann")));
        sync.world.add(NewContact(QStringLiteral("Bob")));
        sync.world.lifecycle.RebuildIndexes();
        // With no LUIDs yet, every contact is sent as Add, taking LUIDs 100 and 101 in key order.
        QCOMPARE(sync.buildSync(), (QStringList{"Add 100 Ann", "Add 101 Bob"}));
        QCOMPARE(sync.report, (QStringList{"Sent to be added: Ann (LocURI=100)", "Sent to be added: Bob (LocURI=101)"}));

        sync.values.LastSyncTime = QStringLiteral("2024-03-01 09:00:00");
        // Nothing changed after the last sync time, so no command is built.
        QCOMPARE(sync.buildSync(), QStringList());
        sync.values.SlowSync = true;
        // A slow sync sends every contact again, now as a Replace of its LUID.
        QCOMPARE(sync.buildSync(), (QStringList{"Replace 100 Ann", "Replace 101 Bob"}));
        sync.values.SlowSync = false;

        // A day later, Ann's mobile is changed and Bob's row removed, both through the membership
        // table as the rules expect.
        sync.world.clock.current = QDateTime(QDate(2024, 3, 2), QTime(9, 0));
        Table& memberships = sync.world.memberships();
        // The first membership row is Ann's; the contact edit is posted together with that
        // membership row.
        memberships.first();
        QVERIFY(sync.world.lifecycle.SyncContactToMembership(QString::number(ann)));
        sync.world.photos().edit();
        sync.world.photos().setString(ContactField::PhoneMobile, QStringLiteral("9"));
        memberships.post();
        memberships.last();
        // Removing the last row, Bob's, removes his contact, which the next Sync sends as a Delete
        // of its LUID.
        QVERIFY(sync.world.lifecycle.RemoveCurrentRow());
        QCOMPARE(sync.buildSync(), (QStringList{"Replace 100 Ann", "Delete 101"}));
        QCOMPARE(sync.report.last(), QStringLiteral("Sent order to delete LocURI: 101"));
        // No new LUID was given after the first two, so the counter stays at 102.
        QCOMPARE(sync.values.ItemCounter, 102);
    }

    // The state file: records in the order first written, CR LF ended, read back whole; the
    // LUID map of one host where the last record of a contact wins.
    void stateFile()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(SyncState::FileName);
        {
            SyncState state(path);
            // Setting a key that already exists replaces its value in place: 17 becomes 18, and
            // the record stays first.
            state.SetSyncState(QStringLiteral("SyncMLen"), QStringLiteral("https://h/scontactsNEXTrecebido="), QStringLiteral("17"));
            state.SetSyncState(QStringLiteral("SMLLOURI"), SyncState::luidKey(QStringLiteral("h/s"), QStringLiteral("5")), QStringLiteral("U1"));
            state.SetSyncState(QStringLiteral("SMLLOURI"), SyncState::luidKey(QStringLiteral("other/s"), QStringLiteral("6")), QStringLiteral("U2"));
            // Two LUIDs with the same UID stay two records; in the map the later one, 9, wins.
            state.SetSyncState(QStringLiteral("SMLLOURI"), SyncState::luidKey(QStringLiteral("h/s"), QStringLiteral("9")), QStringLiteral("U1"));
            state.SetSyncState(QStringLiteral("SyncMLen"), QStringLiteral("https://h/scontactsNEXTrecebido="), QStringLiteral("18"));
            // Deleting answers true once and false when the record is already gone.
            QVERIFY(state.DeleteSyncState(QStringLiteral("SMLLOURI"), SyncState::luidKey(QStringLiteral("other/s"), QStringLiteral("6"))));
            QVERIFY(!state.DeleteSyncState(QStringLiteral("SMLLOURI"), SyncState::luidKey(QStringLiteral("other/s"), QStringLiteral("6"))));
            QVERIFY(state.SaveSyncState());
            QVERIFY(!state.changed());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each record is type, key and value, separated by spaces and ended by CR LF, in
        // first-written order; the deleted record is absent.
        QCOMPARE(file.readAll(), QByteArray("SyncMLen https://h/scontactsNEXTrecebido= 18\r\n"
                                            "SMLLOURI LOCURI=h/s+5END; U1\r\n"
                                            "SMLLOURI LOCURI=h/s+9END; U1\r\n"));
        SyncState state(path);
        QCOMPARE(state.GetSyncState(QStringLiteral("SyncMLen"), QStringLiteral("https://h/scontactsNEXTrecebido=")), QStringLiteral("18"));
        // Only records of host h/s go into the map, keyed by UID.
        state.RebuildLuidMap(QStringLiteral("h/s"));
        QCOMPARE(state.UidToLuid, (QMap<QString, QString>{{QStringLiteral("U1"), QStringLiteral("9")}}));
        // Setting the value a key already holds counts as no change.
        state.SetSyncState(QStringLiteral("SyncMLen"), QStringLiteral("https://h/scontactsNEXTrecebido="), QStringLiteral("18"));
        QVERIFY(!state.changed());
        // A file that does not exist reads as empty.
        QVERIFY(!SyncState(dir.filePath(QStringLiteral("missing"))).GetSyncState(QStringLiteral("a"), QStringLiteral("b")).size());
    }

    // A state file that cannot be replaced keeps the one there.
    void stateFileWrittenWhole()
    {
        const QTemporaryDir dir;
        // The "sub" directory does not exist, so no file can be written there.
        const QString path = dir.filePath(QStringLiteral("sub/") + SyncState::FileName);
        SyncState state(path);
        state.SetSyncState(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        QString error;
        QVERIFY(!state.SaveSyncState(&error));
        // A failed save gives a reason, keeps the changed flag so a later save still has work to
        // do, and leaves no file behind.
        QVERIFY(!error.isEmpty());
        QVERIFY(state.changed());
        QVERIFY(!QFile::exists(path));
    }
};

// Runs every private slot as one Qt test application.
QTEST_MAIN(tst_SyncContacts)
#include "tst_SyncContacts.moc"
