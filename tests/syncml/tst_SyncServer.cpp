#include "ContactFields.h"
#include "ContactWorld.h"
#include "SyncEvolutionServer.h"
#include "SyncSession.h"
#include "SyncState.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

const QString User = QStringLiteral("ann");
const QString Password = QStringLiteral("s3cret");

// Stands for the SyncML window: keeps the report and the messages, and presses "Stop" when
// told to.
struct RecordingSyncView : SyncSessionView {
    QStringList report;
    QStringList messages;
    std::function<void()> onEvents;
    void clearReport() override { report.clear(); }
    void addReportLine(const QString& line) override { report << line; }
    void showMessage(const QString& text) override { messages << text; }
    void letEventsThrough() override
    {
        if (onEvents)
            onEvents();
    }
};

// The program's tables, its state file and one session against the server.
struct SyncClient {
    ContactWorld world;
    SyncState state{world.home.filePath(SyncState::FileName)};
    RecordingSyncView view;
    SyncSession session{world.tables, world.lifecycle, state, world.clock, view};

    explicit SyncClient(const QString& url)
    {
        session.values.SessionHost = url;
        session.values.SessionUser = User;
        session.values.SessionPassword = Password;
        session.values.SessionDatabase = QStringLiteral("contacts");
        session.rebuildIndexes = [this] { world.lifecycle.RebuildIndexes(); };
    }

    // One session; the clock then moves on, as it does between the user's sessions.
    QStringList synchronize()
    {
        session.RunSyncSession();
        world.clock.current = world.clock.current.addSecs(60);
        return view.report;
    }

    QList<Contact> contacts()
    {
        QList<Contact> all;
        Table& photos = world.photos();
        photos.setIndexFieldNames(ContactField::Ordem);
        for (photos.first(); !photos.eof(); photos.next())
            all << readContact(photos);
        return all;
    }

    Contact contactNamed(const QString& name)
    {
        for (const Contact& contact : contacts())
            if (contact.name == name)
                return contact;
        return {};
    }

    // Puts the browse view on the contact's row, as a click on it does.
    bool goToRowOf(const QString& name)
    {
        const Contact contact = contactNamed(name);
        Table& memberships = world.memberships();
        for (memberships.first(); !memberships.eof(); memberships.next())
            if (memberships.asInteger(QStringLiteral("OrderPhotos")) == contact.key)
                return world.lifecycle.SyncContactToMembership();
        return false;
    }

    // Contacts "C0", "C1", ... of a first name alone.
    void addContacts(int count)
    {
        for (int i = 0; i < count; ++i)
            world.add(NewContact(QStringLiteral("C%1").arg(i)).with(&Contact::firstName, QStringLiteral("C%1").arg(i)));
        world.lifecycle.RebuildIndexes();
    }

    // Edits a field of a contact as the Contact page does.
    void change(const QString& name, const QString& field, const QString& value)
    {
        QVERIFY(goToRowOf(name));
        world.photos().edit();
        world.photos().setString(field, value);
        world.memberships().post();
    }
};

QString cardWith(const QMap<QString, QString>& cards, const QString& text)
{
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        if (it.value().contains(text))
            return it.key();
    return {};
}

const QString Successful = QStringLiteral("Synchronization was successful.");

// Longer than a quoted-printable line holds.
const QString LongCountry = QStringLiteral("São João da Ribeira de Cima, Concelho de Vila Nova de Famalicão, Região Norte");

QByteArray pngBase64()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

} // namespace

class tst_SyncServer : public QObject {
    Q_OBJECT

private slots:
    // A slow sync puts every contact on the server with its fields; the next two-way sync
    // sends only what changed; changes and deletions on the server come back; a deletion on
    // this side goes.
    void slowThenTwoWay()
    {
        SyncEvolutionServer server(User, Password);
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        SyncClient client(server.url());
        client.world.clock.current = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
        for (int i = 0; i < 200; ++i)
            client.world.add(NewContact(QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0')))
                                 .with(&Contact::firstName, QStringLiteral("Person"))
                                 .with(&Contact::familyName, QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')))
                                 .with(&Contact::phoneMobile, QStringLiteral("91%1").arg(i, 7, 10, QLatin1Char('0')))
                                 .with(&Contact::emailAddress, QStringLiteral("p%1@mail.pt").arg(i))
                                 .with(&Contact::city, QStringLiteral("Lisboa"))
                                 // Cards of a kilobyte: together more than one message holds.
                                 .with(&Contact::address2, QStringLiteral("Bloco %1, ").arg(i).repeated(80).trimmed()));
        client.world.add(NewContact(QStringLiteral("José Araújo"))
                             .with(&Contact::firstName, QStringLiteral("José"))
                             .with(&Contact::familyName, QStringLiteral("Araújo"))
                             .with(&Contact::zipCode, QStringLiteral("K1A PoBox=12"))
                             .with(&Contact::address1, QStringLiteral("Main St 1"))
                             .with(&Contact::countryRegion, LongCountry));
        client.world.lifecycle.RebuildIndexes();
        // The contacts go in as many messages as the server's message size (150000 bytes) asks.
        int syncMessages = 0;
        client.session.recordExchange = [&syncMessages](const QByteArray& request, const QByteArray&) {
            syncMessages += request.contains("<Sync>") ? 1 : 0;
        };

        QStringList report = client.synchronize();
        client.session.recordExchange = nullptr;
        QVERIFY2(syncMessages > 1, qPrintable(QString::number(syncMessages)));
        QVERIFY2(report.contains(Successful), qPrintable(report.join('\n') + client.view.messages.join('\n') + server.log()));
        QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^Sent to be added: "))).size(), 201);
        QMap<QString, QString> cards = server.cards();
        QCOMPARE(cards.size(), 201);
        const QString person = cards.value(cardWith(cards, QStringLiteral("FN:Person 042")));
        QVERIFY2(person.contains(QStringLiteral("N:N042;Person;;;")), qPrintable(person));
        QVERIFY2(person.contains(QStringLiteral("TEL;TYPE=CELL,VOICE:910000042")) ||
                     person.contains(QStringLiteral("TEL;TYPE=CELL:910000042")) ||
                     person.contains(QStringLiteral(":910000042")), qPrintable(person));
        QVERIFY(person.contains(QStringLiteral("p42@mail.pt")));
        QVERIFY(person.contains(QStringLiteral("Lisboa")));
        const QString jose = cards.value(cardWith(cards, QStringLiteral("Araújo")));
        // Its address went out in quoted-printable lines of at most 76 characters and arrived
        // whole (the server folds its own file's lines).
        const QString joseUnfolded = QString(jose).remove(QStringLiteral("\r\n ")).remove(QStringLiteral("\n "));
        QVERIFY2(joseUnfolded.contains(QStringLiteral("José")) &&
                     joseUnfolded.contains(QStringLiteral("12;;Main St 1;;;K1A;") +
                                           QString(LongCountry).replace(QStringLiteral(","), QStringLiteral("\\,"))),
                 qPrintable(jose));

        // Nothing changed: nothing is sent.
        report = client.synchronize();
        QVERIFY2(report.contains(Successful), qPrintable(report.join('\n') + server.log()));
        QVERIFY2(report == QStringList{Successful}, qPrintable(report.mid(0, 12).join('\n') + server.log()));

        // One change here, one card changed and one removed on the server, one added there.
        client.change(QStringLiteral("Person 007"), ContactField::PhoneMobile, QStringLiteral("999"));
        const QString changedFile = cardWith(cards, QStringLiteral("FN:Person 010"));
        QString changed = cards.value(changedFile);
        changed.replace(QStringLiteral("Lisboa"), QStringLiteral("Porto"));
        QFile edit(server.bookPath() + QLatin1Char('/') + changedFile);
        QVERIFY(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edit.write(changed.toUtf8());
        edit.close();
        QVERIFY(QFile::remove(server.bookPath() + QLatin1Char('/') + cardWith(cards, QStringLiteral("FN:Person 020"))));
        QFile added(server.bookPath() + QStringLiteral("/new-card"));
        QVERIFY(added.open(QIODevice::WriteOnly));
        added.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Costa;Rita;;;\r\nFN:Rita Costa\r\n"
                    "TEL;TYPE=WORK,FAX:217\r\nEMAIL;TYPE=INTERNET,WORK:rita@firm.pt\r\n"
                    "PHOTO;ENCODING=b;TYPE=PNG:" + pngBase64() + "\r\nEND:VCARD\r\n");
        added.close();

        report = client.synchronize();
        QVERIFY2(report.contains(Successful), qPrintable(report.join('\n') + server.log()));
        QCOMPARE(report.filter(QStringLiteral("Sent to be")).size(), 1);
        QVERIFY2(report.filter(QStringLiteral("Sent to be")).first().startsWith(QStringLiteral("Sent to be replaced: Person 007")), qPrintable(report.join('\n')));
        // The card changed on the server comes back whole: the name is made of its parts.
        QCOMPARE(client.contactNamed(QStringLiteral("Person N010")).city, QStringLiteral("Porto"));
        QVERIFY(client.contactNamed(QStringLiteral("Person 020")).name.isEmpty());
        const Contact rita = client.contactNamed(QStringLiteral("Rita Costa"));
        QCOMPARE(rita.fax, QStringLiteral("217"));
        QCOMPARE(rita.phoneWork, QStringLiteral("217"));
        QCOMPARE(rita.emailAddressWork, QStringLiteral("rita@firm.pt"));
        QCOMPARE(QImage::fromData(rita.picture).size(), QSize(33, 25)); // through the picture import
        QCOMPARE(client.contacts().size(), 201);
        cards = server.cards();
        QVERIFY(cards.value(cardWith(cards, QStringLiteral("N007"))).contains(QStringLiteral("999")));

        // A deletion on this side goes to the server.
        QVERIFY(client.goToRowOf(QStringLiteral("Person 030")));
        QVERIFY(client.world.lifecycle.RemoveCurrentRow());
        report = client.synchronize();
        QVERIFY2(report.contains(Successful), qPrintable(report.join('\n') + server.log()));
        QCOMPARE(report.filter(QStringLiteral("Sent order to delete")).size(), 1);
        // The server ends its side of the session after its last answer.
        QTRY_VERIFY2_WITH_TIMEOUT(server.cards().size() == 200, qPrintable(server.log()), 10000);
        cards = server.cards();
        QVERIFY(cardWith(cards, QStringLiteral("N030")).isEmpty());

        // The state reaches its file whole, and a program started again carries on two-way.
        QVERIFY(client.state.SaveSyncState());
        SyncState reread(client.world.home.filePath(SyncState::FileName));
        QVERIFY(!reread.GetSyncState(QStringLiteral("SyncMLen"), server.url() + QStringLiteral("contactsNEXTrecebido=")).isEmpty());
    }

    // "Stop" after the second message ends the session without its last-sync time; the next
    // session still completes.
    void cancelThenSyncAgain()
    {
        SyncEvolutionServer server(User, Password);
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        SyncClient client(server.url());
        client.addContacts(20);
        client.view.onEvents = [&client] {
            client.session.RunSyncSession(); // pressing "Stop" while the session runs
            client.view.onEvents = nullptr;
        };
        QStringList report = client.synchronize();
        QCOMPARE(report.last(), QStringLiteral("Canceled by the user"));
        QVERIFY(!client.state.GetSyncState(QStringLiteral("SyncMLen"), server.url() + QStringLiteral("contactsNEXTenviado=")).isEmpty());
        QVERIFY(client.state.GetSyncState(QStringLiteral("SyncMLda"), client.session.values.ServerUri + QStringLiteral("+lastsync=")).isEmpty());

        report = client.synchronize();
        QVERIFY2(report.contains(Successful), qPrintable(report.join('\n') + client.view.messages.join('\n') + server.log()));
        QCOMPARE(server.cards().size(), 20);
    }

    // A server that has lost track of this side answers the two-way Alert with a slow one:
    // every contact goes again to be matched, and none is doubled on either side.
    void slowSyncTheServerAsksFor()
    {
        SyncEvolutionServer server(User, Password);
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        SyncClient client(server.url());
        client.addContacts(20);
        QVERIFY(client.synchronize().contains(Successful));
        // The anchor this side sends no longer matches the one the server kept.
        client.state.SetSyncState(QStringLiteral("SyncMLen"), server.url() + QStringLiteral("contactsNEXTenviado="),
                                  QStringLiteral("1"));

        const QStringList report = client.synchronize();
        QVERIFY2(report.contains(Successful), qPrintable(report.join('\n') + server.log()));
        QCOMPARE(report.filter(QStringLiteral("Sent to be replaced: ")).size(), 20);
        QCOMPARE(client.contacts().size(), 20);
        QTRY_COMPARE_WITH_TIMEOUT(server.cards().size(), 20, 10000);
    }

    // A wrong password is refused at the first answer, with the message and no report line.
    void wrongPassword()
    {
        SyncEvolutionServer server(User, Password);
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        SyncClient client(server.url());
        client.session.values.SessionPassword = QStringLiteral("wrong");
        const QStringList report = client.synchronize();
        QVERIFY2(!report.contains(Successful), qPrintable(report.join('\n')));
        QVERIFY2(!client.view.messages.isEmpty() && client.view.messages.first().startsWith(QStringLiteral("Error from server")),
                 qPrintable(client.view.messages.join('\n')));
    }
};

QTEST_MAIN(tst_SyncServer)
#include "tst_SyncServer.moc"
