// E-mail as the user sends it: the main window's buttons fill the e-mail window, which hands
// the message to the mail launcher (a stand-in recording its arguments) or delivers it over
// SMTP to the aiosmtpd server found through dnsmasq, after logging in to the stand-in service.
#include "MailServers.h"
#include "OnlineFixture.h"
#include "ProgramState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

using namespace online;

namespace {

using Rows = QList<QStringList>; // address, name

// One row per top-level item, in list order, with the address from column 0 and the name from
// column 1. An empty list gives no rows.
Rows rowsOf(const QTreeWidget* list)
{
    Rows rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << QStringList{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)};
    return rows;
}

// Covers each address case: a home address only, a work address only, both, and a contact placed
// in the view twice. The expected rows still hold that last contact once.
QList<NewContact> fourContacts()
{
    return {NewContact(QStringLiteral("Ann Home"))
                .with(&Contact::uid, QStringLiteral("U-ANN"))
                .with(&Contact::emailAddress, QStringLiteral("ann@home.example")),
            NewContact(QStringLiteral("Bob Work"))
                .with(&Contact::uid, QStringLiteral("U-BOB"))
                .with(&Contact::emailAddressWork, QStringLiteral("bob@work.example")),
            NewContact(QStringLiteral("Cy Both"))
                .with(&Contact::uid, QStringLiteral("U-CY"))
                .with(&Contact::emailAddress, QStringLiteral("cy@home.example"))
                .with(&Contact::emailAddressWork, QStringLiteral("cy@work.example")),
            // in the view twice: plain and in a group
            NewContact(QString::fromUtf8("Dée Twice"))
                .with(&Contact::uid, QStringLiteral("U-DEE"))
                .with(&Contact::emailAddress, QStringLiteral("dee@home.example"))
                .in(QString())
                .in(QStringLiteral("GROUP:\\Friends"))};
}

// Rows expected from the All page with home addresses preferred. Bob has only a work address, so
// it is used. Cy's home address wins over the work one. Dée, though in the view twice, appears
// once.
const Rows ViewRecipients = {{"ann@home.example", "Ann Home"},
                             {"bob@work.example", "Bob Work"},
                             {"cy@home.example", "Cy Both"},
                             {"dee@home.example", QString::fromUtf8("Dée Twice")}};

} // namespace

// The service, name server and SMTP sink start once for the whole class. The program is started
// fresh for each test, with settings that point at them.
class TestEmailWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recipientsOfTheView();
    void currentContactAlone();
    void questionEveryHundredContacts();
    void sizeAndTimeEstimate_data();
    void sizeAndTimeEstimate();
    void mailProgramTakesTheMessage();
    void addressWithoutAtIsEditedNotSent();
    void addFromAddressBook();
    void sentThroughTheService();
    void noServerTakesTheMessage();
    void noRecipientsOnTheServicePath();
    void uploadToTheBackupGroup();

private:
    // find looks in the program's main window; inWindow looks in the e-mail window, which is
    // looked up again by its top-level name on every call.
    template <class T = QWidget> T* find(const char* name) { return m_program.find<T>(name); }
    template <class T = QWidget> T* inWindow(const char* name)
    {
        return window()->findChild<T*>(QLatin1String(name));
    }
    QWidget* window() { return topLevel("FormPhotosEmail"); }
    QTreeWidget* recipients() { return inWindow<QTreeWidget>("ListViewToSendTo"); }
    void clickOnAllPage(const char* button);
    QString attachmentFile(const QString& name, qint64 size);
    void addAttachment(const QString& path);

    StandInService m_service;
    TestNameServer m_names;
    SmtpSink m_sink;
    OnlineProgram m_program;
    QTemporaryDir m_files;
    // How many mails the sink held when the test began; the send checks count growth over this, so
    // only this test's mails are compared.
    int m_mailsBefore = 0;
};

// Each start returns an empty string on success, or a failure text that the check prints. The
// account Ann Lee and its Backup group are what the logins and the backup upload below rely on.
void TestEmailWindow::initTestCase()
{
    QString failure = m_service.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = m_names.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = m_sink.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_service.account(QStringLiteral("Ann Lee"), QStringLiteral("pw"));
    m_service.group(QStringLiteral("Ann Lee"), QStringLiteral("Backup"));
}

void TestEmailWindow::init()
{
    // The setup reads the running test's name. noServerTakesTheMessage gets the mail domain
    // down.test instead of mail.test, and questionEveryHundredContacts gets its own contact list.
    const QByteArray test = QTest::currentTestFunction();
    m_program.extraSettings = {
        {QStringLiteral("Service/MailDomain"),
         test == "noServerTakesTheMessage" ? QStringLiteral("down.test") : QStringLiteral("mail.test")},
        {QStringLiteral("Service/NameServer"), m_names.address()},
        {QStringLiteral("Service/SmtpPort"), m_sink.port()}};
    QList<NewContact> contacts = fourContacts();
    if (test == "questionEveryHundredContacts") {
        contacts.clear();
        for (int i = 0; i < 250; ++i)
            contacts << NewContact(QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0')))
                            .with(&Contact::emailAddress, QStringLiteral("p%1@example.com").arg(i));
    }
    m_program.start(m_service, contacts);
    // Cleared after the start, so each test sees only the last action it causes.
    ProgramState::LastAction.clear();
    m_mailsBefore = int(m_sink.received().size());
}

void TestEmailWindow::cleanup()
{
    m_program.stop();
}

// The recipient buttons are clicked with the All tab current, so the recipients come from the All
// view.
void TestEmailWindow::clickOnAllPage(const char* button)
{
    auto* pages = find<QTabWidget>("PageControlTopLeft");
    pages->setCurrentWidget(find("TabSheetAll"));
    click(find(button));
}

// Writes exactly size bytes of 'x' in the temporary directory and returns the path, or an empty
// string if the file cannot be opened.
QString TestEmailWindow::attachmentFile(const QString& name, qint64 size)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray(size, 'x'));
    return path;
}

void TestEmailWindow::addAttachment(const QString& path)
{
    // The path is queued as the file dialog's answer before the click, because the button asks for
    // the file while it handles the click.
    m_program.run->prompter.fileAnswers << path;
    click(inWindow("BitBtnAddAttachment"));
}

void TestEmailWindow::recipientsOfTheView()
{
    clickOnAllPage("BitBtn13");
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(rowsOf(recipients()), ViewRecipients);
    QCOMPARE(inWindow<QLineEdit>("EditSubject")->text(), QString());
    QCOMPARE(inWindow<QPlainTextEdit>("MemoBodyEmail")->toPlainText(),
             QStringLiteral("About Veltrano Contact Manager..."));

    // Closing empties the rows; preferring work addresses changes only Cy's.
    click(inWindow("BitBtnExitEmail"));
    QVERIFY(!window()->isVisible());
    QCOMPARE(recipients()->topLevelItemCount(), 0);
    // The preference is a checkbox on the main window that is read when the rows are built, so the
    // e-mail window is filled again to see its effect.
    click(find("CheckBoxEmailToWork"));
    clickOnAllPage("BitBtn13");
    Rows expected = ViewRecipients;
    expected[2][0] = QStringLiteral("cy@work.example");
    QCOMPARE(rowsOf(recipients()), expected);
}

void TestEmailWindow::currentContactAlone()
{
    m_program.find<QTabWidget>("PageControl1")->setCurrentIndex(2); // Contact
    click(find("ButtonEmailOnePhoto"));
    QVERIFY(window()->isVisible());
    // Only the current contact, the first one, Ann, becomes a row.
    QCOMPARE(rowsOf(recipients()), Rows{ViewRecipients.first()});
    // The rows go after those already there.
    click(find("ButtonEmailOnePhoto"));
    QCOMPARE(rowsOf(recipients()), (Rows{ViewRecipients.first(), ViewRecipients.first()}));
}

void TestEmailWindow::questionEveryHundredContacts()
{
    // The first question is answered yes and the second no, so exactly two questions are shown and
    // adding stops at 200 of the 250 contacts.
    m_program.run->prompter.answers = {true, false};
    clickOnAllPage("BitBtn13");
    QCOMPARE(m_program.shown(), (QStringList{"Already 100 contacts. Continue?",
                                             "Already 200 contacts. Continue?"}));
    QCOMPARE(recipients()->topLevelItemCount(), 200);
}

void TestEmailWindow::sizeAndTimeEstimate_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("time");
    // 1023 stays in bytes, while 57344 = 56 × 1024 shows as 56.0 Kbytes. For the time, 57344 on
    // speed 0 takes 12 sec but one byte fewer takes 2 sec. 512 Kbytes on speed 2 also takes 12
    // sec, and 7 × 131072 on speed 1 takes 1 m. 12 sec.
    QTest::newRow("1023 bytes") << qint64(1023) << 0 << "1023 bytes" << "Time =  2 sec.";
    QTest::newRow("one block on 56k") << qint64(57344) << 0 << "  56.0 Kbytes" << "Time =  12 sec.";
    QTest::newRow("a byte short") << qint64(57343) << 0 << "  56.0 Kbytes" << "Time =  2 sec.";
    QTest::newRow("one block on 512k")
        << qint64(524288) << 2 << " 512.0 Kbytes" << "Time =  12 sec.";
    QTest::newRow("long on 128k")
        << qint64(131072 * 7) << 1 << " 896.0 Kbytes" << "Time =  1 m. 12 sec.";
}

void TestEmailWindow::sizeAndTimeEstimate()
{
    QFETCH(qint64, bytes);
    QFETCH(int, speed);
    QFETCH(QString, size);
    QFETCH(QString, time);
    clickOnAllPage("BitBtn13");
    addAttachment(attachmentFile(QStringLiteral("a.jpg"), bytes));
    auto* attachments = inWindow<QTreeWidget>("ListViewAttachments");
    QCOMPARE(attachments->topLevelItem(0)->text(0), QString::number(bytes));
    QCOMPARE(attachments->topLevelItem(0)->text(1), QStringLiteral("a.jpg"));
    QCOMPARE(attachments->topLevelItem(0)->text(2), m_files.path());
    // The estimate follows the bandwidth choice, not the attachment just added.
    QCOMPARE(inWindow<QLabel>("LabelBytes")->text(), QStringLiteral("0 bytes"));
    const QList<QRadioButton*> speeds =
        inWindow("RadioGroupUploadSpeed")->findChildren<QRadioButton*>();
    // A different speed is clicked first so that the click on the wanted one is a change of
    // choice, which is what updates the labels. speed indexes the radio buttons in child order.
    click(speeds[speed == 0 ? 1 : 0]);
    click(speeds[speed]);
    QCOMPARE(inWindow<QLabel>("LabelBytes")->text(), size);
    QCOMPARE(inWindow<QLabel>("LabelUploadTime")->text(), time);
}

void TestEmailWindow::mailProgramTakesTheMessage()
{
    StandInMailLauncher launcher;
    clickOnAllPage("BitBtn13");
    const QString photo = attachmentFile(QStringLiteral("Photo.JPG"), 10);
    addAttachment(photo);
    // Key clicks carry ASCII only: the accented subject is pasted.
    inWindow<QLineEdit>("EditSubject")->setText(QString::fromUtf8("Férias"));
    click(inWindow("Button1"));
    // The subject, the body and each attachment come first, then the recipient addresses in row
    // order.
    QCOMPARE(launcher.arguments(),
             (QStringList{"--utf8", "--subject", QString::fromUtf8("Férias"), "--body",
                          "About Veltrano Contact Manager...", "--attach", photo,
                          "ann@home.example", "bob@work.example", "cy@home.example",
                          "dee@home.example"}));
    QVERIFY(m_program.shown().isEmpty());
    QCOMPARE(ProgramState::LastAction, QStringLiteral("Images sent by e-mail"));

    // No mail program on this desktop: the launcher's code is told, nothing counts as sent.
    ProgramState::LastAction.clear();
    // Exit code 3 must appear in the message, and LastAction must stay empty because nothing
    // counts as sent.
    launcher.exitWith(3);
    click(inWindow("Button1"));
    QCOMPARE(m_program.shown(), QStringList{"Error sending mail (3)."});
    QCOMPARE(ProgramState::LastAction, QString());
}

void TestEmailWindow::addressWithoutAtIsEditedNotSent()
{
    StandInMailLauncher launcher;
    clickOnAllPage("BitBtn13");
    click(inWindow("Button7")); // "Add": a new row, its address being edited
    QLineEdit* editor = nullptr;
    // The editor appears in the tree's viewport only some time after Add, hence the retrying
    // check.
    QTRY_VERIFY((editor = recipients()->viewport()->findChild<QLineEdit*>()));
    QTest::keyClicks(editor, QStringLiteral("nobody"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The new row follows the four view rows, so it sits at index 4.
    QTRY_COMPARE(recipients()->topLevelItem(4)->text(0), QStringLiteral("nobody"));
    QTRY_VERIFY(!recipients()->viewport()->findChild<QLineEdit*>());
    // An address without @ stops the send: the launcher does not run, no message is shown, the bad
    // row becomes current and its editor opens again.
    click(inWindow("Button1"));
    QVERIFY(!launcher.ran());
    QVERIFY(m_program.shown().isEmpty());
    QCOMPARE(recipients()->currentItem(), recipients()->topLevelItem(4));
    QTRY_VERIFY(recipients()->viewport()->findChild<QLineEdit*>());
}

// The people chosen in the vCard address book join the rows, an address already there
// (in any case) only once.
void TestEmailWindow::addFromAddressBook()
{
    const QString book = m_files.filePath(QStringLiteral("book.vcf"));
    {
        QFile file(book);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eva Nova\r\nEMAIL:eva@nova.example\r\n"
                   "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Again\r\n"
                   "EMAIL:ANN@home.example\r\nEND:VCARD\r\n");
    }
    find<QLineEdit>("EditAddressBook")->setText(book); // as chosen on the Setup page
    clickOnAllPage("BitBtn13");
    // The handler is registered before the click that opens the chooser. Selecting all and
    // pressing Return takes both people; Ann's address matches an existing row apart from case, so
    // only Eva is added.
    whenShown("FormAddressBook", [](QWidget& chooser) {
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("ListBoxAddressBook"));
        list->selectAll();
        QTest::keyClick(list, Qt::Key_Return);
    });
    click(inWindow("Button6"));
    Rows expected = ViewRecipients;
    expected << QStringList{"eva@nova.example", "Eva Nova"};
    QCOMPARE(rowsOf(recipients()), expected);
}

void TestEmailWindow::sentThroughTheService()
{
    m_program.login(QStringLiteral("Ann Lee"), QStringLiteral("pw"));
    clickOnAllPage("BitBtn13");
    addAttachment(attachmentFile(QStringLiteral("Praia.JPG"), 5000));
    // The subject holds a line break followed by a header line. The mail must carry the subject as
    // UTF-8 base64 and have no Bcc line, so the break does not start a new header.
    inWindow<QLineEdit>("EditSubject")->setText(QString::fromUtf8("Férias\nBcc: x@evil.test"));
    click(inWindow("ButtonSendByVeltrano"));
    QCOMPARE(m_program.shown(), QStringList{"Success: message was sent."});
    QCOMPARE(ProgramState::LastAction, QStringLiteral("Images sent by e-mail"));
    const QList<ReceivedMail> received = m_sink.received();
    QCOMPARE(received.size(), m_mailsBefore + 1);
    const ReceivedMail& mail = received.last();
    // The sender is built from the logged-in account, Ann Lee, as ann_lee at the configured mail
    // domain.
    QCOMPARE(mail.from, QStringLiteral("ann_lee@mail.test"));
    QCOMPARE(mail.to, (QStringList{"ann@home.example", "bob@work.example", "cy@home.example",
                                   "dee@home.example"}));
    QVERIFY(mail.content.contains("\r\nSubject: =?UTF-8?B?"));
    QVERIFY(!mail.content.contains("\nBcc:"));
    // A name with a non-ASCII letter is sent as a UTF-8 base64 encoded word in front of its
    // address.
    QVERIFY(mail.content.contains("=?UTF-8?B?" + QString::fromUtf8("Dée Twice").toUtf8().toBase64() +
                                  "?= <dee@home.example>"));
    QVERIFY(mail.content.contains("Content-Type: image/jpg"));
    QVERIFY(mail.content.contains("About Veltrano Contact Manager..."));
}

void TestEmailWindow::noServerTakesTheMessage()
{
    m_program.login(QStringLiteral("Ann Lee"), QStringLiteral("pw"));
    clickOnAllPage("BitBtn13");
    click(inWindow("ButtonSendByVeltrano"));
    // With the mail domain set to down.test in init, the send fails and no mail arrives.
    // LastAction keeps the value left by the login, and the window stays enabled.
    QCOMPARE(m_program.shown(), QStringList{"ERROR: message was not sent."});
    QCOMPARE(ProgramState::LastAction, QStringLiteral("User is Logged in")); // as it was
    QCOMPARE(m_sink.received().size(), m_mailsBefore);
    QVERIFY(window()->isEnabled());
}

void TestEmailWindow::noRecipientsOnTheServicePath()
{
    m_program.login(QStringLiteral("Ann Lee"), QStringLiteral("pw"));
    clickOnAllPage("BitBtn13");
    // Selecting and removing every row leaves the list empty. The send then refuses and leaves one
    // blank row behind.
    recipients()->selectAll();
    click(inWindow("Button3")); // "Remove"
    QCOMPARE(recipients()->topLevelItemCount(), 0);
    click(inWindow("ButtonSendByVeltrano"));
    QCOMPARE(m_program.shown(), QStringList{"No recipients indicated. Mail was not sent."});
    QCOMPARE(rowsOf(recipients()), (Rows{{QString(), QString()}}));
    QCOMPARE(m_sink.received().size(), m_mailsBefore);
}

// "  Backup" mails the view's contacts and the account's own address, which files the
// attachments (none here) in the group, and shows the group.
void TestEmailWindow::uploadToTheBackupGroup()
{
    m_program.login(QStringLiteral("Ann Lee"), QStringLiteral("pw"));
    clickOnAllPage("BitBtnBackupAtTopLeft");
    // No message is shown and the e-mail window stays hidden and empty. The mail goes to the
    // view's four addresses plus the account's own, under the subject Images/Backup, and
    // afterwards the Backup group is current in the album list.
    QVERIFY(m_program.shown().isEmpty());
    QVERIFY(!window()->isVisible());
    QCOMPARE(recipients()->topLevelItemCount(), 0);
    const QList<ReceivedMail> received = m_sink.received();
    QCOMPARE(received.size(), m_mailsBefore + 1);
    QCOMPARE(received.last().to, (QStringList{"ann@home.example", "bob@work.example",
                                              "cy@home.example", "dee@home.example",
                                              "ann_lee@mail.test"}));
    QVERIFY(received.last().content.contains("\r\nSubject: Images/Backup\r\n"));
    QVERIFY(received.last().content.contains(
        "Add_files_as_Attachments_and_send_to_VELTRANO <ann_lee@mail.test>"));
    QCOMPARE(ProgramState::LastAction, QStringLiteral("Images sent by e-mail"));
    auto* groups = find<QListWidget>("ListBoxPhotoAlbumsInVeltrano");
    QVERIFY(groups->currentItem());
    QCOMPARE(groups->currentItem()->text(), QStringLiteral("Backup"));
}

QTEST_MAIN(TestEmailWindow)
#include "tst_EmailWindow.moc"
