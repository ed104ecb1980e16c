// The online service as the user meets it on the "Internet" page, the login window and the
// new-user window, against the stand-in service over HTTPS.
#include "OnlineFixture.h"
#include "ProgramState.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QUrlQuery>

using namespace online;

// Qt Test runs each private slot as a test: initTestCase once before all of them, then init and
// cleanup around every test function and every data row. m_service lasts the whole run, so
// accounts added by one test stay for later ones. m_program is started fresh by init and stopped
// by cleanup, so widget state does not carry from one test into the next.
class TestOnlineService : public QObject {
    Q_OBJECT

private slots:
    // Starts the service once and seeds what several tests share: "Ann Lee" with the folder
    // "Pictures" and the group "Family", and the account "taken".
    void initTestCase();
    void init();
    void cleanup();

    void loginAcceptedListsGroupsAndFolders();
    void loginRejectedEmptiesThePassword();
    void loginWithNoServer();
    void logoutKeepsTheUserName();
    void newUser_data();
    void newUser();
    void newUserHighlightsThePrice_data();
    void newUserHighlightsThePrice();
    void changePassword();
    void createGroupAndRefuseADuplicate();
    void loginWindowLogsIn();
    void forgotPassword_data();
    void forgotPassword();
    void mailboxListsAndOpensMessages();

private:
    template <class T = QWidget> T* find(const char* name) { return m_program.find<T>(name); }
    void showInternetPage() { m_program.showInternetPage(); }
    void login(const QString& user, const QString& password) { m_program.login(user, password); }

    StandInService m_service;
    OnlineProgram m_program;
};

void TestOnlineService::initTestCase()
{
    // start() reports trouble as a non-empty message, and QVERIFY2 stops the run with that text,
    // since no test can work without the service.
    const QString failure = m_service.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The '&' in this password lets the login test check that field h3 arrives as the full
    // "s3cret&x" and not cut at the '&'.
    m_service.account(QStringLiteral("Ann Lee"), QStringLiteral("s3cret&x"));
    m_service.send({{"do", "folder"}, {"user", "Ann Lee"}, {"name", "Pictures"}});
    m_service.group(QStringLiteral("Ann Lee"), QStringLiteral("Family"));
    // This account exists only so that the "name taken" row of newUser meets a name already in
    // use.
    m_service.account(QStringLiteral("taken"), QStringLiteral("x"));
}

void TestOnlineService::init()
{
    // Only loginWithNoServer gets deadDomain(), so its login has no service to reach; every other
    // test passes an empty string.
    const bool noServer = QTest::currentTestFunction() == QByteArray("loginWithNoServer");
    // No local contacts ({}) for these tests; cleanup stops the program again after each one.
    m_program.start(m_service, {}, noServer ? OnlineProgram::deadDomain() : QString());
}

void TestOnlineService::cleanup()
{
    m_program.stop();
}

void TestOnlineService::loginAcceptedListsGroupsAndFolders()
{
    login(QStringLiteral("Ann Lee"), QStringLiteral("s3cret&x"));
    // shown() holds the messages the program displayed, so an empty list means the login raised no
    // message at all.
    QVERIFY(m_program.shown().isEmpty());
    QVERIFY(find("PageControlLoggedIn")->isVisible());
    QVERIFY(!find("PanelLogin")->isVisible());
    QVERIFY(find("ButtonLogout")->isVisible());
    // "Family" and "Pictures" both come from the seeding in initTestCase.
    QCOMPARE(itemTexts(find<QListWidget>("ListBoxPhotoAlbumsInVeltrano")),
             QStringList{QStringLiteral("Family")});
    QCOMPARE(itemTexts(find<QListWidget>("ListBoxFoldersInVeltrano")),
             QStringList{QStringLiteral("Pictures")});
    // The address is built from the user name in lower case with the blank turned into an
    // underscore, so "Ann Lee" gives "ann_lee@" followed by the service's domain.
    QCOMPARE(find<QLabel>("LabelVeltranoEmailAddress")->text(),
             QStringLiteral("ann_lee@") + m_service.domain());
    QCOMPARE(ProgramState::LastAction, QStringLiteral("User is Logged in"));
    // The password went whole; the user name reaches the settings file, the password never.
    const QJsonObject sent = m_service.requests().last()[QLatin1String("fields")].toObject();
    QCOMPARE(sent[QLatin1String("h1")].toString(), QStringLiteral("GET FOLDERS LIST"));
    QCOMPARE(sent[QLatin1String("h3")].toString(), QStringLiteral("s3cret&x"));
    // SaveSettings writes the ini file under the store's home directory, and the next lines read
    // that file back as raw bytes.
    QVERIFY(m_program.main().SaveSettings());
    QFile settings(m_program.store->home.filePath(QStringLiteral("VeltranoContact.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    QVERIFY(stored.contains("Ann Lee"));
    // Searching for only "s3cret" also catches a password stored with its '&' written another way.
    QVERIFY(!stored.contains("s3cret"));
}

void TestOnlineService::loginRejectedEmptiesThePassword()
{
    login(QStringLiteral("Ann Lee"), QStringLiteral("wrong"));
    // A refused login gives exactly one message, with this text.
    QCOMPARE(m_program.shown(),
             QStringList{"User name and password are not valid. Wait 10 seconds and try again."});
    // The password box is emptied and given focus, so the user can type again at once.
    QVERIFY(find<QLineEdit>("EditPasswordVeltrano")->text().isEmpty());
    QVERIFY(find<QLineEdit>("EditPasswordVeltrano")->hasFocus());
    QVERIFY(find("PanelLogin")->isVisible());
    QVERIFY(!m_program.main().internetPage().LoggedIn());
}

void TestOnlineService::loginWithNoServer()
{
    login(QStringLiteral("Ann Lee"), QStringLiteral("s3cret&x"));
    // A failed connection also gives exactly one message, the Failure text these tests expect
    // whenever a request fails; the login panel stays and no session starts.
    QCOMPARE(m_program.shown(), QStringList{Failure});
    QVERIFY(find("PanelLogin")->isVisible());
    QVERIFY(!m_program.main().internetPage().LoggedIn());
}

void TestOnlineService::logoutKeepsTheUserName()
{
    login(QStringLiteral("Ann Lee"), QStringLiteral("s3cret&x"));
    click(find("ButtonLogout"));
    QVERIFY(find("PanelLogin")->isVisible());
    QVERIFY(!find("PageControlLoggedIn")->isVisible());
    // Logout keeps the user name but clears the password and the group list, so the next login
    // needs only the password.
    QCOMPARE(find<QLineEdit>("EditUserVeltrano")->text(), QStringLiteral("Ann Lee"));
    QVERIFY(find<QLineEdit>("EditPasswordVeltrano")->text().isEmpty());
    QCOMPARE(find<QListWidget>("ListBoxPhotoAlbumsInVeltrano")->count(), 0);
    // ProgramState::LastAction is a global text that names the last thing done; login and logout
    // each set it.
    QCOMPARE(ProgramState::LastAction, QStringLiteral("User is Logged out"));
}

// Each row lists the texts typed into the window in turn (name, then password, then confirmation),
// the messages expected and whether an account results. The first three rows stop on an error; the
// last two succeed, and their name lengths choose the closing message: 5 characters asks for
// payment later, 10 are welcomed.
void TestOnlineService::newUser_data()
{
    QTest::addColumn<QStringList>("typed"); // each text followed by Enter
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("created");
    QTest::newRow("name taken") << QStringList{"taken"}
                                << QStringList{"That name is already taken. Choose another."}
                                << false;
    // "ab" has 2 characters, one fewer than the minimum of 3.
    QTest::newRow("name too short")
        << QStringList{"ab"} << QStringList{"Username must have at least 3 characters."} << false;
    // The name passes, then "one" and "two" fail to match as password and confirmation.
    QTest::newRow("passwords differ")
        << QStringList{"newbie", "one", "two"}
        << QStringList{"Passwords do not match. Please, try again."} << false;
    QTest::newRow("5 characters") << QStringList{"fiver", "pw 1", "pw 1"}
                                  << QStringList{"Success!  Payment will be asked for later."}
                                  << true;
    QTest::newRow("10 characters")
        << QStringList{"tencharsxx", "pw+2", "pw+2"}
        << QStringList{"Success!  Welcome to the Veltrano community."} << true;
}

void TestOnlineService::newUser()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, created);
    showInternetPage();
    bool stillOpen = false;
    // The handler is registered before the click that opens FormNewUser, so it is already in place
    // when that window shows.
    whenShown("FormNewUser", [&](QWidget& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        // Every text goes into the same Edit1 box and is accepted by Return, so the window takes
        // the name, the password and the confirmation from it in turn.
        for (const QString& text : typed) {
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // A window still showing after all the typing means the process stopped on an error;
        // Button2 then closes it.
        stillOpen = window.isVisible();
        if (stillOpen)
            click(window.findChild<QPushButton*>(QStringLiteral("Button2")));
    });
    click(find("ButtonNewUser"));
    QCOMPARE(m_program.shown(), messages);
    // A successful creation closes the window by itself, so stillOpen must be the opposite of
    // created.
    QCOMPARE(stillOpen, !created);
    InternetPage& page = m_program.main().internetPage();
    QCOMPARE(page.LoggedIn(), created);
    if (!created)
        return;
    // Logged in as the new user without a LOGIN request of its own.
    QCOMPARE(find<QLineEdit>("EditUserVeltrano")->text(), typed[0]);
    QCOMPARE(page.password(), typed[1]);
    const QJsonArray requests = m_service.requests();
    // The creation request is second to last, because the folder list request follows it directly,
    // with no LOGIN request in between.
    const QJsonObject creation =
        requests[requests.size() - 2].toObject()[QLatin1String("fields")].toObject();
    QCOMPARE(creation[QLatin1String("h1")].toString(), QStringLiteral("Create user"));
    // h3 carries the password exactly as typed, with its blank or '+' ("pw 1", "pw+2").
    QCOMPARE(creation[QLatin1String("h3")].toString(), typed[1]);
    QCOMPARE(requests.last()[QLatin1String("fields")][QLatin1String("h1")].toString(),
             QStringLiteral("GET FOLDERS LIST"));
}

// Each row gives a typed name and the row of the price table that should light up; the row numbers
// index the rows table in the test function.
void TestOnlineService::newUserHighlightsThePrice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("1 character: reserved") << "a" << 9;
    QTest::newRow("3 characters") << "abc" << 8;
    QTest::newRow("9 characters") << "abcdefghi" << 2;
    QTest::newRow("12 characters: free") << "abcdefghijkl" << 1;
    // Names are trimmed before counting, so "  abcdefghi  " counts 9 characters and lights row 2,
    // the same as "abcdefghi".
    QTest::newRow("blanks at the ends do not count") << "  abcdefghi  " << 2;
}

void TestOnlineService::newUserHighlightsThePrice()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QStringList highlighted;
    QString site;
    // The name is typed without Return, so the window only updates its price hints before Button2
    // closes it.
    whenShown("FormNewUser", [&](QWidget& window) {
        QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Edit1")), name);
        // A cell counts as highlighted when its style sheet contains "#ffc060"; the texts are
        // collected in the order findChildren returns the cells.
        for (QLabel* cell :
             window.findChild<QWidget*>(QStringLiteral("PanelPrecos"))->findChildren<QLabel*>()) {
            if (cell->styleSheet().contains(QLatin1String("#ffc060")))
                highlighted << cell->text();
        }
        site = window.findChild<QLabel*>(QStringLiteral("LabelSite1"))->text();
        click(window.findChild<QPushButton*>(QStringLiteral("Button2")));
    });
    showInternetPage();
    click(find("ButtonNewUser"));
    // Expected highlighted texts for each row of the price table; for example, row 2 holds "9",
    // "$1" and "$10" for a 9-character name. Rows that no data row uses are left empty.
    const char* const rows[][3] = {
        {}, {"10+", "FREE", ""},    {"9", "$1", "$10"},     {}, {}, {}, {},
        {}, {"3", "$100", "$1000"}, {"1-2", "Reserved", ""}};
    // The list must equal the three texts exactly, so no other cell may carry the colour. Rows 1
    // and 9 have an empty third text, so a highlighted cell with no text is expected there.
    QCOMPARE(highlighted, (QStringList{rows[row][0], rows[row][1], rows[row][2]}));
    // The address line is checked only when the trimmed name has more than 2 characters, which
    // leaves out the reserved row.
    if (name.trimmed().size() > 2)
        QCOMPARE(site, QStringLiteral("Your E-mail will be: ") +
                           name.replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('@') +
                           m_service.domain());
}

void TestOnlineService::changePassword()
{
    // A separate account, so the password change leaves "Ann Lee" as it is for other tests.
    m_service.account(QStringLiteral("changer"), QStringLiteral("old"));
    login(QStringLiteral("changer"), QStringLiteral("old"));
    auto* pages = find<QTabWidget>("PageControlLoggedIn");
    // Clicks the tab at index 3 of the logged-in pages; opening that page puts focus on the
    // old-password box.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(3).center());
    QVERIFY(find("EditOldPassword")->hasFocus());

    type(find("EditOldPassword"), QStringLiteral("old"));
    type(find("EditNewPassword"), QStringLiteral("new one"));
    type(find("EditConfirmPassword"), QStringLiteral("new two"));
    click(find("BitBtn12"));
    // A new password and confirmation that differ give one message. The login box keeps "old" and
    // the new-password box is emptied.
    QCOMPARE(m_program.shown(), QStringList{"The new password and its confirmation differ"});
    QCOMPARE(find<QLineEdit>("EditPasswordVeltrano")->text(), QStringLiteral("old"));
    QVERIFY(find<QLineEdit>("EditNewPassword")->text().isEmpty());

    type(find("EditOldPassword"), QStringLiteral("old"));
    type(find("EditNewPassword"), QStringLiteral("new one"));
    type(find("EditConfirmPassword"), QStringLiteral("new one"));
    // Return in the confirmation box submits the change, just as BitBtn12 does.
    QTest::keyClick(find("EditConfirmPassword"), Qt::Key_Return);
    QCOMPARE(m_program.shown().last(), QStringLiteral("SUCCESS: password changed."));
    // After success the login password box is updated to the new password, and focus goes back to
    // the old-password box.
    QCOMPARE(find<QLineEdit>("EditPasswordVeltrano")->text(), QStringLiteral("new one"));
    QVERIFY(find("EditOldPassword")->hasFocus());
}

void TestOnlineService::createGroupAndRefuseADuplicate()
{
    // "Family" is seeded so the duplicate attempt later in this test has a group to clash with.
    m_service.account(QStringLiteral("grouper"), QStringLiteral("pw"));
    m_service.group(QStringLiteral("grouper"), QStringLiteral("Family"));
    login(QStringLiteral("grouper"), QStringLiteral("pw"));
    // Registers the dialog handler first, then clicks the create button; the handler types the
    // name and accepts.
    const auto createGroup = [this](const QString& name) {
        whenShown("FormInputText", [name](QWidget& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Edit1")), name);
            click(dialog.findChild<QPushButton*>(QStringLiteral("BitBtnAccept")));
        });
        click(find("ButtonCreatePhotoAlbumInVeltrano"));
    };
    createGroup(QStringLiteral("Work mates"));
    auto* groups = find<QListWidget>("ListBoxPhotoAlbumsInVeltrano");
    // The new group is added after "Family" and becomes the current item.
    QCOMPARE(itemTexts(groups), (QStringList{"Family", "Work mates"}));
    QCOMPARE(groups->currentItem()->text(), QStringLiteral("Work mates"));
    QCOMPARE(ProgramState::LastAction, QStringLiteral("New group created"));
    QVERIFY(m_program.shown().isEmpty());

    const int requests = m_service.requests().size();
    // "family" differs from "Family" only in case and is still refused, so the name comparison
    // ignores case.
    createGroup(QStringLiteral("family"));
    QCOMPARE(m_program.shown(), QStringList{"That Group name aready exists"});
    // The refusal is decided locally: the request count does not change.
    QCOMPARE(m_service.requests().size(), requests);
    QCOMPARE(groups->count(), 2);

    // A click on the group lists it and shows its local folder in the group view.
    clickItem(groups, 0);
    // The local folder name joins the "VELTRANO:" prefix, the user name, "Contacts" and the group
    // name with backslashes.
    QCOMPARE(find<QComboBox>("ComboBoxAlbums")->currentText(),
             QStringLiteral("VELTRANO:\\grouper\\Contacts\\Family"));
}

void TestOnlineService::loginWindowLogsIn()
{
    InternetPage& page = m_program.main().internetPage();
    // Only the user name is set; the password is left for the login window to ask.
    page.setUserName(QStringLiteral("Ann Lee"));
    bool focusedPassword = false;
    whenShown("FormLoginVeltrano", [&](QWidget& window) {
        auto* password = window.findChild<QLineEdit*>(QStringLiteral("EditPasswordVeltrano"));
        // The login window should open with focus already in its password box.
        focusedPassword = window.focusWidget() == password;
        QTest::keyClicks(password, QStringLiteral("wrong"));
        // Button8 submits; a wrong password keeps the window open and empties the box.
        click(window.findChild<QPushButton*>(QStringLiteral("Button8")));
        QVERIFY(window.isVisible());
        QVERIFY(password->text().isEmpty());
        QTest::keyClicks(password, QStringLiteral("s3cret&x"));
        // The second try, sent with Return, logs in and closes the window.
        QTest::keyClick(password, Qt::Key_Return);
    });
    // EnsureServiceLogin returns true here once the window's second attempt succeeds.
    QVERIFY(page.EnsureServiceLogin());
    QVERIFY(focusedPassword);
    QVERIFY(!topLevel("FormLoginVeltrano")->isVisible());
    // Only the first, failed attempt leaves a message.
    QCOMPARE(m_program.shown(),
             QStringList{"User name and password are not valid. Wait 10 seconds and try again."});
}

void TestOnlineService::forgotPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    // A name made only of blanks counts as no user name, and the service is not asked.
    QTest::newRow("no user name") << "  "
                                  << "Input the user name" << false;
    // "Ann Lee" has no e-mail address on record, so the service is asked but finds none.
    QTest::newRow("no address known") << "Ann Lee"
                                      << "The e-mail address was not found" << true;
    QTest::newRow("sent") << "mailer"
                          << "The password was sent to you by e-mail." << true;
}

void TestOnlineService::forgotPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    // The account with an address is added inside the test, so every data row can use it.
    m_service.account(QStringLiteral("mailer"), QStringLiteral("pw"),
                      QStringLiteral("mailer@mail.example"));
    // The request count taken before the click shows whether exactly one request was made.
    const qsizetype before = m_service.requests().size();
    showInternetPage();
    type(find("EditUserVeltrano"), user);
    click(find("Button51"));
    QCOMPARE(m_program.shown(), QStringList{message});
    const QJsonArray requests = m_service.requests();
    QCOMPARE(requests.size(), before + (asked ? 1 : 0));
    if (asked)
        QCOMPARE(requests.last()[QLatin1String("fields")].toObject(),
                 (QJsonObject{{"h1", "Send Password by Mail"}, {"h5", user}}));
}

void TestOnlineService::mailboxListsAndOpensMessages()
{
    m_service.account(QStringLiteral("reader"), QStringLiteral("pw"));
    // Puts two messages in the "Inbox" of "reader", each with a display text that names its id.
    for (const char* id : {"MESSAGE-1", "MESSAGE-2"})
        m_service.send({{"do", "mail"},
                        {"user", "reader"},
                        {"box", "Inbox"},
                        {"id", id},
                        {"display", QStringLiteral("Hello from ") + QLatin1String(id)}});
    QList<QUrl> opened;
    // Replacing openUrl makes opening a message record the address instead of launching anything.
    m_program.page().openUrl = [&opened](const QUrl& address) { opened << address; };
    login(QStringLiteral("reader"), QStringLiteral("pw"));
    auto* boxes = find<QComboBox>("ComboBoxMailBoxes");
    auto* mails = find<QListWidget>("ListBoxEmailsFromVeltrano");
    auto* count = find<QLabel>("LabelNumberOfEmails");
    // Changing the box fetches that box's list of messages.
    boxes->setCurrentIndex(2); // "Inbox"
    QCOMPARE(itemTexts(mails), (QStringList{"Hello from MESSAGE-1", "Hello from MESSAGE-2"}));
    QCOMPARE(count->text(), QStringLiteral("2"));
    const QJsonObject asked = m_service.requests().last()[QLatin1String("fields")].toObject();
    // The list request carries "MailSMTP" in h5 and the box name in h6.
    QCOMPARE(asked[QLatin1String("h5")].toString(), QStringLiteral("MailSMTP"));
    QCOMPARE(asked[QLatin1String("h6")].toString(), QStringLiteral("Inbox"));

    // A click on the second message opens it through openUrl, once.
    clickItem(mails, 1);
    QCOMPARE(opened.size(), 1);
    const QUrlQuery query(opened[0]);
    QCOMPARE(opened[0].path(), QStringLiteral("/dllfunctionasp.html"));
    // The query carries the action in h1, the user in h2 and the message id in h11.
    QCOMPARE(query.queryItemValue(QStringLiteral("h1")), QStringLiteral("ACT UID"));
    QCOMPARE(query.queryItemValue(QStringLiteral("h2")), QStringLiteral("reader"));
    QCOMPARE(query.queryItemValue(QStringLiteral("h11")), QStringLiteral("MESSAGE-2"));

    // "none" empties the list without asking the service; a failure says "Error".
    const qsizetype before = m_service.requests().size();
    boxes->setCurrentIndex(0);
    QCOMPARE(mails->count(), 0);
    // Choosing index 0 sends no request at all.
    QCOMPARE(m_service.requests().size(), before);
    // From here the service answers the list request with an error status.
    m_service.misbehave(QStringLiteral("FETCH LIST OF OBJECTS"), QStringLiteral("status"));
    boxes->setCurrentIndex(3);
    // On the failure the count label reads "Error" and one Failure message shows.
    QCOMPARE(count->text(), QStringLiteral("Error"));
    QCOMPARE(m_program.shown(), QStringList{Failure});
}

QTEST_MAIN(TestOnlineService)
#include "tst_OnlineService.moc"
