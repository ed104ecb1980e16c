/*
 * Writes received messages as an mbox file, or people as a vCard address book, under the session's
 * home, and points the program at that file from the Setup page. It then starts the harvest from
 * the Import page with the prompter's answers queued in advance. The prompter records every
 * question and message shown, and harvestedContacts queries the table files directly for the
 * contacts of the harvested group. Each result is therefore checked both by what the user was told
 * and by what was written. The runs cover a first harvest, harvests that resume, a mailbox changed
 * between runs, a stop part way through, an unreadable store and a choice from the address book.
 */
#include "FormContactManager.h"
#include "MailboxFiles.h"
#include "ProgramDirectory.h"
#include "TableFileQuery.h"
#include "TestFiles.h"
#include "UserSession.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The senders of received messages, and the people chosen in the address book, becoming
// contacts among the harvested addresses, as the user asks for them on the Import page.
namespace {

// Group under which harvested contacts are filed; a membership row carrying it marks its contact
// as harvested.
const QString Harvested = QStringLiteral("EMAIL:\\mails");
// Compared with the recorded prompts, so it must match the program's wording exactly.
const QString AskAddressBook =
    QStringLiteral("Import from Address Book (if not it will search e-mails) ?");
const QString AskUnscanned = QStringLiteral("Read only from unscanned e-mails?");

// One harvested contact as the tests compare it; the defaulted == compares all three fields.
struct HarvestedContact {
    QString name;
    QString nameOriginal;
    QString email;
    bool operator==(const HarvestedContact&) const = default;
};

// QtTest finds this overload through the argument's namespace and prints both sides of a failed
// QCOMPARE as name|original|email.
char* toString(const HarvestedContact& c)
{
    return QTest::toString(c.name + QLatin1Char('|') + c.nameOriginal + QLatin1Char('|') + c.email);
}

// The contacts of the harvested group, in the order they were added.
QList<HarvestedContact> harvestedContacts()
{
    // Two passes: the membership rows first collect the keys of contacts in the harvested group,
    // then the contact table, sorted by Ordem, keeps the rows with those keys.
    const QDir data(ProgramDirectory::dataDirectory());
    QList<HarvestedContact> contacts;
    QSet<qint64> inGroup;
    queryTableFile(data.filePath(QStringLiteral("namesGroups.txt")),
                   R"(SELECT "OrderPhotos", "Group" FROM data)", [&](const TableFileRow& row) {
                       if (row.text(1) == Harvested)
                           inGroup.insert(row.integer(0));
                   });
    queryTableFile(data.filePath(QStringLiteral("photos.txt")),
                   R"(SELECT "Ordem", "Name", "NameOriginal", "EmailAddress" FROM data
                      ORDER BY "Ordem")",
                   [&](const TableFileRow& row) {
                       // The keys are a set, so a contact with several harvested rows still
                       // appears once.
                       if (inGroup.contains(row.integer(0)))
                           contacts.append({row.text(1), row.text(2), row.text(3)});
                   });
    return contacts;
}

// Five messages that show the rules, then 295 from 25 people writing in turn.
QList<TestMessage> receivedMessages()
{
    // The first five: an encoded-word sender, a bare address, the same address twice with a name,
    // and a message with no sender.
    QList<TestMessage> messages = {
        {"=?UTF-8?Q?Jos=C3=A9_Silva?= <jose@example.org>", "<m0@example.org>"},
        {"ann@example.org", "<m1@example.org>"},
        {"Ann Lee <ann@example.org>", "<m2@example.org>"},
        {"Ann Lee <ann@example.org>", "<m3@example.org>"},
        {{}, "<m4@example.org>"},
    };
    // i runs from 5 to 299, giving 295 messages; (i - 5) % 25 cycles through Person 0 to 24, so i
    // = 29 is Person 24 in the 30th message.
    for (int i = 5; i < 300; ++i) {
        const QByteArray person = QByteArray::number((i - 5) % 25);
        messages.append({"Person " + person + " <p" + person + "@example.org>",
                         "<m" + QByteArray::number(i) + "@example.org>"});
    }
    return messages;
}

// Rebuilds the whole file each time, so a later call replaces the earlier messages rather than
// appending to them.
void writeMbox(const QString& path, const QList<TestMessage>& messages)
{
    QByteArray mbox;
    for (const TestMessage& message : messages)
        mbox += mboxEntry(message);
    writeFile(path, mbox);
}

void chooseMessageStore(UserSession& user, const QString& path)
{
    // Queued before the click so that the file dialog the button opens is answered with path.
    user.prompter.fileAnswers << path;
    user.showPage(QStringLiteral("TabSheetSetupPrincipal"));
    user.showPage(QStringLiteral("TabSheetSubSetup"));
    user.click(QStringLiteral("ButtonMessageStoreFile"));
}

// "E-mail addresses from ..." on the Import page, answering the questions in turn.
void importFromEmails(UserSession& user, QList<bool> answers)
{
    // The answers are taken in order by the questions asked; clearing shown lets each run's
    // prompts be compared on their own.
    user.prompter.answers = answers;
    user.prompter.shown.clear();
    user.showPage(QStringLiteral("TabSheetImport"));
    user.click(QStringLiteral("BitBtnImportFromEmails"));
}

} // namespace

class TestMailHarvest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_user = std::make_unique<UserSession>();
        m_user->start();
        // Only a path under the session's home; each test writes its own messages there.
        m_mbox = m_user->home.filePath(QStringLiteral("Inbox"));
    }
    void cleanup() { m_user.reset(); }

    void harvestsSendersThenGoesOnFromTheLastOneAdded();
    void storedMessageGoneStartsFromTheFirst();
    void stopKeepsWhatWasAdded();
    void storeThatCannotBeReadChangesNothing();
    void chosenPeopleOfTheAddressBook();

private:
    std::unique_ptr<UserSession> m_user;
    QString m_mbox;
};

void TestMailHarvest::harvestsSendersThenGoesOnFromTheLastOneAdded()
{
    UserSession& user = *m_user;
    QList<TestMessage> messages = receivedMessages();
    writeMbox(m_mbox, messages);
    chooseMessageStore(user, m_mbox);
    QCOMPARE(user.text(QStringLiteral("EditMessageStore")), m_mbox);

    // {false} answers No to the address book question, so the messages are read instead.
    importFromEmails(user, {false});
    // No question about unscanned messages before the first harvest.
    QCOMPARE(user.prompter.shown,
             (QStringList{AskAddressBook, "Imported 28 contact(s) from 300 message(s). "
                                          "271 already present. 1 invalid."}));
    const QList<HarvestedContact> first = harvestedContacts();
    QCOMPARE(first.size(), 28);
    QCOMPARE(first[0], (HarvestedContact{"José Silva", "José Silva", "jose@example.org"}));
    QCOMPARE(first[1], (HarvestedContact{"ann@example.org", "ann@example.org", "ann@example.org"}));
    // The same address under a new name is a new contact; the second Ann Lee message is not.
    QCOMPARE(first[2], (HarvestedContact{"Ann Lee", "Ann Lee", "ann@example.org"}));
    QCOMPARE(first[27], (HarvestedContact{"Person 24", "Person 24", "p24@example.org"}));
    // The Folders list offers the harvested group, and the views show the new contacts.
    QVERIFY(user.shownNames().contains(QStringLiteral("José Silva")));
    user.checkConsistency();

    // Three more arrive; the next run reads on from the message of "Person 24" (the 30th).
    messages += {{"Person 3 <p3@example.org>", "<n1@example.org>"},
                 {"New One <new1@example.org>", "<n2@example.org>"},
                 {"Person 3 <p3@example.org>", "<n3@example.org>"}};
    // 273 is the messages after Person 24's, the 31st to the 303rd; only New One is new, so 272
    // are present and none is invalid.
    writeMbox(m_mbox, messages);
    // {false, true}: No to the address book, then Yes to reading only unscanned messages, a
    // question that shows once a harvest has run.
    importFromEmails(user, {false, true});
    QCOMPARE(user.prompter.shown,
             (QStringList{AskAddressBook, AskUnscanned,
                          "Imported 1 contact(s) from 273 message(s). 272 already present."}));
    QCOMPARE(harvestedContacts().size(), 29);
    QCOMPARE(harvestedContacts().last(),
             (HarvestedContact{"New One", "New One", "new1@example.org"}));

    // The place is kept across runs of the program; with nothing added since, the next run
    // reads the last message again and adds nothing.
    user.restart();
    importFromEmails(user, {false, true});
    // The only message after New One's is the last Person 3 message, whose sender is already
    // known.
    QCOMPARE(user.prompter.shown,
             (QStringList{AskAddressBook, AskUnscanned,
                          "Imported 0 contact(s) from 1 message(s). 1 already present."}));

    // "No" reads every message again: every sender is known by now.
    importFromEmails(user, {false, false});
    // 303 messages: 302 senders known and the one without a sender invalid, so nothing is added.
    QCOMPARE(user.prompter.shown.last(),
             QStringLiteral("Imported 0 contact(s) from 303 message(s). 302 already present. "
                            "1 invalid."));
    QCOMPARE(harvestedContacts().size(), 29);
    user.checkConsistency();
}

void TestMailHarvest::storedMessageGoneStartsFromTheFirst()
{
    UserSession& user = *m_user;
    writeMbox(m_mbox, {{"Ann <ann@example.org>", "<a1@example.org>"},
                       {"Bo <bo@example.org>", "<b1@example.org>"}});
    chooseMessageStore(user, m_mbox);
    importFromEmails(user, {false});
    QCOMPARE(harvestedContacts().size(), 2);

    // The mail program has since deleted the message of "Bo".
    writeMbox(m_mbox, {{"Ann <ann@example.org>", "<a1@example.org>"},
                       {"Cy <cy@example.org>", "<c1@example.org>"}});
    // Bo's message, the last one added from, is gone, so both messages are read from the first:
    // Ann is present and Cy is added.
    importFromEmails(user, {false, true});
    QCOMPARE(user.prompter.shown.last(),
             QStringLiteral("Imported 1 contact(s) from 2 message(s). 1 already present."));
    QCOMPARE(harvestedContacts().last().email, QStringLiteral("cy@example.org"));
}

void TestMailHarvest::stopKeepsWhatWasAdded()
{
    UserSession& user = *m_user;
    writeMbox(m_mbox, receivedMessages());
    chooseMessageStore(user, m_mbox);
    // "S T O P" is pressed as soon as it shows, which is when the panel first lets events
    // through: after the first message.
    auto* stop = user.window().findChild<QPushButton*>(QStringLiteral("BitBtnStopImport"));
    // A zero-interval timer fires whenever the event loop runs; it polls until the stop button is
    // visible, clicks it once and stops itself.
    QTimer watch;
    connect(&watch, &QTimer::timeout, stop, [&] {
        if (stop->isVisible()) {
            QTest::mouseClick(stop, Qt::LeftButton);
            watch.stop();
        }
    });
    watch.start(0);
    // The click happens inside this call, while the import lets events through.
    importFromEmails(user, {false});
    // An inactive timer shows that the button was seen and clicked.
    QVERIFY(!watch.isActive());
    // Only the first message, José's, was read, and its contact is kept after the stop.
    QCOMPARE(user.prompter.shown.last(), QStringLiteral("Imported 1 contact(s) from 1 message(s)."));
    QCOMPARE(harvestedContacts(),
             (QList<HarvestedContact>{{"José Silva", "José Silva", "jose@example.org"}}));
    QVERIFY(!user.window().findChild<QWidget*>(QStringLiteral("PanelImport"))->isVisible());
    user.checkConsistency();
}

void TestMailHarvest::storeThatCannotBeReadChangesNothing()
{
    UserSession& user = *m_user;
    user.addContact(QStringLiteral("Kept"));
    const StoredContacts before = user.stored();

    // With no store chosen yet, the harvest refuses with a message.
    importFromEmails(user, {false});
    QCOMPARE(user.prompter.shown.last(),
             QStringLiteral("Choose the received messages (mbox or Maildir) on the Setup page first."));

    writeFile(m_mbox, "Not a mailbox at all\n");
    chooseMessageStore(user, m_mbox);
    importFromEmails(user, {false});
    // QVERIFY2 prints the actual message when the prefix differs.
    QVERIFY2(user.prompter.shown.last().startsWith(
                 QStringLiteral("The received messages cannot be read:\n") + m_mbox),
             qPrintable(user.prompter.shown.last()));
    // Contacts are unchanged, the import panel is hidden again and the Import page is back in
    // view.
    QCOMPARE(user.stored().names(), before.names());
    QVERIFY(!user.window().findChild<QWidget*>(QStringLiteral("PanelImport"))->isVisible());
    QVERIFY(user.control(QStringLiteral("TabSheetImport"))->isVisible());
}

void TestMailHarvest::chosenPeopleOfTheAddressBook()
{
    UserSession& user = *m_user;
    const QString book = user.home.filePath(QStringLiteral("book.vcf"));
    // Three cards, the middle one without an EMAIL line.
    writeFile(book, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nEMAIL:ann@example.org\r\n"
                    "END:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Address\r\nEND:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo Chen\r\nEMAIL:bo@example.org\r\n"
                    "END:VCARD\r\n");
    user.prompter.fileAnswers << book;
    user.showPage(QStringLiteral("TabSheetSetupPrincipal"));
    user.showPage(QStringLiteral("TabSheetSubSetup"));
    user.click(QStringLiteral("ButtonAddressBook"));

    // Chooses every card, twice over: the second time all are known.
    for (int run = 0; run < 2; ++run) {
        // The chooser is modal, so its handling is queued before importFromEmails opens it; the
        // zero timer fires inside the dialog's loop, selects every entry and accepts.
        QTimer::singleShot(0, &user.window(), [] {
            auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            auto* list = chooser->findChild<QListWidget*>(QStringLiteral("ListBoxAddressBook"));
            list->selectAll();
            chooser->accept();
        });
        // {true} answers Yes to the address book question.
        importFromEmails(user, {true});
    }
    // Second run: Ann and Bo are known and No Address is invalid, so nothing is added.
    QCOMPARE(user.prompter.shown.last(),
             QStringLiteral("Imported 0 contact(s) from the address book. 2 already present. "
                            "1 invalid."));
    // Exactly two harvested contacts: the second run did not add them again.
    QCOMPARE(harvestedContacts(),
             (QList<HarvestedContact>{{"Ann Lee", "Ann Lee", "ann@example.org"},
                                      {"Bo Chen", "Bo Chen", "bo@example.org"}}));
}

// QTEST_MAIN builds the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(TestMailHarvest)
#include "tst_MailHarvest.moc"
