#include "FormContactManager.h"
#include "HttpExchange.h"
#include "IntranetServer.h"
#include "IntranetServerPanel.h"
#include "ProgramHome.h"
#include "SettingsFile.h"
#include "StartupFixture.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTextEdit>
#include <QUrl>

namespace {

// Takes the addresses the test buttons hand to the desktop's browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Only http is caught, which covers both test buttons' addresses.
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& address) { opened << address; }
};

// The running program with the Setup page shown; its server listens on 127.0.0.1.
struct SetupRun : ProgramRun {
    // The listen address and the settings file are written before startUp, so a server that
    // start-up switches on from saved settings binds to 127.0.0.1. qFatal stops the run, since a
    // constructor cannot use QVERIFY.
    explicit SetupRun(const VeltranoSettings* saved = nullptr)
    {
        IntranetServerPanel::storeListenAddress(QStringLiteral("127.0.0.1"));
        if (saved)
            writeSettingsFile(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName),
                              *saved);
        if (!startUp())
            qFatal("the program did not start");
        program->splash().close();
        program->showMainWindow();
        // Index 5 of the main tabs and index 0 of the inner tabs bring up the page with the server
        // controls.
        find<QTabWidget>(main(), "PageControl1")->setCurrentIndex(5);
        find<QTabWidget>(main(), "PageControlHelp")->setCurrentIndex(0);
    }
    const IntranetServer& server() { return main().intranetServerPanel().server(); }
    HttpReply get(const QByteArray& path)
    {
        // Sends a raw GET to the port the server actually listens on, which matters when port 0
        // was asked for.
        return SendRawRequest(quint16(server().port()), GetRequest(path));
    }
    // Replaces the text of an edit as the user does: select all, type.
    void type(const char* editName, const QString& text)
    {
        // Focus first so the key events reach the edit. Select-all then Delete clears it the way a
        // user would, so the program sees edits rather than a setText.
        auto* edit = control<QLineEdit>(editName);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    QString failure() { return control<QLabel>("LabelServerFailure")->text(); }
};

} // namespace

class TestIntranetSetup : public QObject {
    Q_OBJECT

private slots:
    void savedServerIsOnAgainAtStartUp()
    {
        ProgramHome home;
        // Saved as on, on port "0", with password "pw". The checks below show all three applied at
        // start-up.
        VeltranoSettings saved;
        saved.intranetServerOn = true;
        saved.intranetPort = QStringLiteral("0");
        saved.intranetPassword = QStringLiteral("pw");
        SetupRun run(&saved);
        QVERIFY(run.server().isActive());
        QVERIFY(run.control<QCheckBox>("CheckBoxEnableServerFunctions")->isChecked());
        QCOMPARE(run.control<QLineEdit>("EditPasswordHttpServer")->text(), QStringLiteral("pw"));
        QCOMPARE(run.control<QLineEdit>("EditPasswordHttpServer")->echoMode(), QLineEdit::Password);
        QVERIFY(run.control<QLineEdit>("EditPort")->isVisible());
        QVERIFY(!run.control<QTextEdit>("RichEditExplainServerFunctions")->isVisible());
        QCOMPARE(run.control<QPushButton>("ButtonLocalIP")->text(),
                 QStringLiteral("http://127.0.0.1"));
        // Without a password the server answers with its password page, while h11=pw passes it.
        QVERIFY(run.get("/").body.contains("Password </FONT>"));
        QVERIFY(run.get("/?h11=pw").body.contains("No information present"));
    }

    // Off by default; the check box starts it, a click on the port edit moves it, a taken
    // port is reported on the page and the program goes on.
    void checkBoxAndPortAsTheUserUsesThem()
    {
        ProgramHome home;
        SetupRun run;
        auto* enable = run.control<QCheckBox>("CheckBoxEnableServerFunctions");
        auto* explanation = run.control<QTextEdit>("RichEditExplainServerFunctions");
        QVERIFY(!enable->isChecked());
        QVERIFY(explanation->isVisible());
        QVERIFY(
            explanation->toPlainText().startsWith("\nWHY SHOULD YOU ACTIVATE THIS?\n\nTo enable"));
        QVERIFY(!run.control("EditPort")->isVisible());
        QVERIFY(!run.server().isActive());

        // Port 0 is typed before the box is ticked, so the server starts on any free port.
        run.type("EditPort", QStringLiteral("0"));
        QTest::mouseClick(enable, Qt::LeftButton);
        QVERIFY(run.server().isActive());
        QVERIFY(!explanation->isVisible());
        QVERIFY(run.control("ButtonLocalHost")->isVisible());
        QVERIFY(run.main().settings().intranetServerOn);
        const int firstPort = run.server().port();
        QVERIFY(run.get("/").body.contains("No information present"));

        // Holds a port on the loopback address, so moving the server there must fail.
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost));
        run.type("EditPort", QString::number(occupant.serverPort()));
        QCOMPARE(run.server().port(), firstPort); // typing alone changes nothing
        // The click on the port edit applies the typed port. The move fails, so the server stops,
        // the failure names the port, and the check box stays ticked.
        QTest::mouseClick(run.control("EditPort"), Qt::LeftButton);
        QVERIFY(!run.server().isActive());
        QVERIFY(run.failure().contains(QString::number(occupant.serverPort())));
        QVERIFY(run.control("LabelServerFailure")->isVisible());
        QVERIFY(enable->isChecked());

        // 70000 is above the highest TCP port, 65535, and the failure message repeats the number.
        run.type("EditPort", QStringLiteral("70000"));
        QTest::mouseClick(run.control("EditPort"), Qt::LeftButton);
        QVERIFY(run.failure().contains(QStringLiteral("70000")));

        // Unticking stops the server, hides the failure label and shows the explanation again.
        QTest::mouseClick(enable, Qt::LeftButton);
        QVERIFY(!run.server().isActive());
        QVERIFY(run.control("LabelServerFailure")->isHidden());
        QVERIFY(explanation->isVisible());
    }

    // Text that is no number means port 80.
    void portTextAbcMeansPort80()
    {
        ProgramHome home;
        SetupRun run;
        // The result of listen is ignored; the test needs only that port 80 cannot be bound by the
        // server.
        QTcpServer occupant; // port 80 held here, or by another program
        occupant.listen(QHostAddress::LocalHost, 80);
        run.type("EditPort", QStringLiteral("abc"));
        QTest::mouseClick(run.control("CheckBoxEnableServerFunctions"), Qt::LeftButton);
        QVERIFY(!run.server().isActive());
        QVERIFY2(run.failure().contains(QStringLiteral("port 80 (")), qPrintable(run.failure()));
        // The edit keeps "abc", even though port 80 was used.
        QCOMPARE(run.control<QLineEdit>("EditPort")->text(), QStringLiteral("abc"));
    }

    void testButtonsOpenTheBrowser()
    {
        ProgramHome home;
        SetupRun run;
        BrowserStandIn browser;
        // The server is started on a free port first. An empty port makes ButtonLocalHost open
        // port 80, and " 8080 " is trimmed in the address while the edit keeps the spaces.
        // Clicking ButtonLocalHost with the edit empty writes "80" into it.
        run.type("EditPort", QStringLiteral("0"));
        QTest::mouseClick(run.control("CheckBoxEnableServerFunctions"), Qt::LeftButton);
        run.type("EditPort", QString());
        QTest::mouseClick(run.control("ButtonLocalHost"), Qt::LeftButton);
        run.type("EditPort", QStringLiteral(" 8080 "));
        QTest::mouseClick(run.control("ButtonLocalIP"), Qt::LeftButton);
        QCOMPARE(browser.opened,
                 (QList<QUrl>{QUrl("http://localhost:80"), QUrl("http://127.0.0.1:8080")}));
        QCOMPARE(run.control<QLineEdit>("EditPort")->text(), QStringLiteral(" 8080 "));
        run.type("EditPort", QString());
        QTest::mouseClick(run.control("ButtonLocalHost"), Qt::LeftButton);
        QCOMPARE(run.control<QLineEdit>("EditPort")->text(), QStringLiteral("80"));
    }

    // The second test button names the address listened on (tests listen on loopback
    // addresses only, so every interface, shown as 127.0.0.1, is left to the screenshot).
    void listenAddressAsTheUserTypesIt_data()
    {
        // Each row gives a typed listen address, the caption expected on the second test button,
        // and whether the server should then be active.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("active");
        QTest::newRow("one address") << "127.0.0.1"
                                     << "http://127.0.0.1" << true;
        // An IPv6 address gets square brackets in the URL caption.
        QTest::newRow("IPv6 loopback") << "::1"
                                       << "http://[::1]" << true;
        // A host name is not taken as a listen address: the server stays off, so the caption is
        // not checked.
        QTest::newRow("not an address") << "my.host"
                                        << "" << false;
    }

    void listenAddressAsTheUserTypesIt()
    {
        QFETCH(QString, address);
        QFETCH(QString, caption);
        QFETCH(bool, active);
        ProgramHome home;
        SetupRun run;
        run.type("EditPort", QStringLiteral("0"));
        QTest::mouseClick(run.control("CheckBoxEnableServerFunctions"), Qt::LeftButton);
        run.type("EditListenAddress", address);
        // Return applies the address. The address is stored even when binding fails, as the check
        // after this one shows.
        QTest::keyClick(run.control("EditListenAddress"), Qt::Key_Return);
        QCOMPARE(run.server().isActive(), active);
        QCOMPARE(IntranetServerPanel::storedListenAddress(), address);
        if (active)
            QCOMPARE(run.control<QPushButton>("ButtonLocalIP")->text(), caption);
        else
            QVERIFY(run.failure().contains(address));
    }

    void typedPasswordGuardsThePages()
    {
        ProgramHome home;
        SetupRun run;
        run.type("EditPort", QStringLiteral("0"));
        QTest::mouseClick(run.control("CheckBoxEnableServerFunctions"), Qt::LeftButton);
        // The password takes effect as it is typed, with no confirmation. It is in the settings at
        // once and guards the pages.
        run.type("EditPasswordHttpServer", QStringLiteral("s3cret"));
        QCOMPARE(run.main().settings().intranetPassword, QStringLiteral("s3cret"));
        QVERIFY(run.get("/").body.contains("Password </FONT>"));
        QVERIFY(run.get("/?h11=s3cret").body.contains("No information present"));
    }
};

QTEST_MAIN(TestIntranetSetup)
#include "tst_IntranetSetup.moc"
