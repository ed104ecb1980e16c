#include "ContactRules.h"
#include "MailServers.h"
#include "OnlineFixture.h"
#include "FormContactManager.h"
#include "ProgramHome.h"
#include "SettingsFile.h"
#include "StartupFixture.h"
#include "SyncEvolutionServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

QWidget* topLevel(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

} // namespace

// The SyncML window as the user works it: opened from the Internet page, the optional server
// typed in, "Synchronize" pressed; the report and the server's cards show the outcome.
class tst_SyncMLWindow : public QObject {
    Q_OBJECT

private slots:
    void synchronizeWithOptionalServer()
    {
        SyncEvolutionServer server(QStringLiteral("ann"), QStringLiteral("pw1"));
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        run.program->splash().close();
        run.program->showMainWindow();
        for (const char* name : {"Ann Lee", "Bob Dias", "Carla Sá"})
            addThroughRules(run.program->tables(), run.main().lifecycle(), NewContact(QString::fromUtf8(name)));
        run.main().lifecycle().RebuildIndexes();

        QTest::mouseClick(run.control<QPushButton>("BitBtnSyncML"), Qt::LeftButton);
        QWidget* window = topLevel("FormSyncML");
        QVERIFY(window && window->isVisible());
        const auto field = [window](const char* name) { return window->findChild<QLineEdit*>(QLatin1String(name)); };
        // A host typed without its scheme is given one.
        const QString host = server.url().mid(QStringLiteral("http://").size());
        QTest::keyClicks(field("EditSyncMLhost"), host);
        QTest::keyClicks(field("EditSyncMLuser"), QStringLiteral("ann"));
        QTest::keyClicks(field("EditSyncMLpassword"), QStringLiteral("pw1"));
        QTest::keyClicks(field("EditSyncMLdatabase"), QStringLiteral("contacts"));
        auto* report = window->findChild<QPlainTextEdit*>(QStringLiteral("MemoSyncMLclient"));
        auto* synchronize = window->findChild<QPushButton*>(QStringLiteral("BitBtn7"));
        QTest::mouseClick(synchronize, Qt::LeftButton);

        QVERIFY2(report->toPlainText().endsWith(QStringLiteral("Synchronization was successful.")),
                 qPrintable(report->toPlainText() + run.prompter.shown.join('\n')));
        QVERIFY(report->toPlainText().contains(QStringLiteral("Sent to be added: Carla Sá (LocURI=")));
        QCOMPARE(field("EditSyncMLhost")->text(), server.url());
        QCOMPARE(synchronize->text(), QStringLiteral("Synchronize"));
        QCOMPARE(server.cards().size(), 3);
        if (qEnvironmentVariableIsSet("VELTRANO_SYNCML_SCREENSHOT"))
            window->grab().save(qEnvironmentVariable("VELTRANO_SYNCML_SCREENSHOT"));

        // Blank fields are named one by one, and nothing reaches the report.
        field("EditSyncMLuser")->clear();
        QTest::mouseClick(synchronize, Qt::LeftButton);
        QCOMPARE(run.prompter.shown.last(), QStringLiteral("Insert user ID"));
        QCOMPARE(report->toPlainText(), QString());
        QTest::keyClicks(field("EditSyncMLuser"), QStringLiteral("ann"));

        // Closing the program keeps the state of the session and the server's settings.
        run.main().close();
        QFile state(ProgramDirectory::filePath(QStringLiteral("hashedSyncML.sml")));
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QByteArray records = state.readAll();
        QVERIFY(records.contains("SyncMLen " + server.url().toUtf8() + "contactsNEXTrecebido= "));
        QCOMPARE(records.count("SMLLOURI LOCURI="), 3);
        const auto settings = readSettingsFile(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName), {});
        QVERIFY(settings);
        QCOMPARE(settings->syncServer, server.url());
        QCOMPARE(settings->syncDatabase, QStringLiteral("contacts"));
        QVERIFY(settings->itemCounter >= 4);
        QVERIFY(!settings->deviceId.isEmpty());
    }

    // "Easy access!" on the service's server: the account logged in on the Internet page is the
    // session's, "All" its database, and the service's address takes the messages (relayed by
    // the stand-in to a real SyncML server).
    void synchronizeWithServiceServer()
    {
        StandInService service;
        QCOMPARE(service.start(), QString());
        service.account(QStringLiteral("ann"), QStringLiteral("pw1"));
        SyncEvolutionServer server(QStringLiteral("ann"), QStringLiteral("pw1"), QStringLiteral("All"));
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        QCOMPARE(service.send({{"do", "syncml"}, {"upstream", server.url()}}).toString(), QStringLiteral("ok"));
        online::OnlineProgram program;
        program.start(service, {NewContact(QStringLiteral("Ann Lee")), NewContact(QStringLiteral("Bob Dias"))});
        program.login(QStringLiteral("ann"), QStringLiteral("pw1"));

        QTest::mouseClick(program.find<QPushButton>("BitBtnSyncML"), Qt::LeftButton);
        QWidget* window = topLevel("FormSyncML");
        QVERIFY(window && window->isVisible());
        auto* easy = window->findChild<QPushButton*>(QStringLiteral("BitBtn3"));
        QTest::mouseClick(easy, Qt::LeftButton);
        auto* report = window->findChild<QPlainTextEdit*>(QStringLiteral("MemoSyncMLclient"));
        QVERIFY2(report->toPlainText().endsWith(QStringLiteral("Synchronization was successful.")),
                 qPrintable(report->toPlainText() + program.shown().join('\n') + server.log()));
        QVERIFY(easy->isHidden());
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("Edit5"))->text(), QStringLiteral("ann"));
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("ComboBoxDabaseName"))->currentText(),
                 QStringLiteral("All"));
        QCOMPARE(server.cards().size(), 2);
        // The messages went to the service's address with the account's credentials.
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("Edit6"))->text(),
                 QStringLiteral("https://") + service.domain());
    }

    // "OTA - Over The Air": the phone settings window shows whether or not the user logs in,
    // and its support link opens a message to the SyncML server's support in the mail program.
    void phoneSettingsSupportLink()
    {
        StandInMailLauncher launcher;
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        run.program->splash().close();
        run.program->showMainWindow();
        QTest::mouseClick(run.control<QPushButton>("BitBtnSyncML"), Qt::LeftButton);
        QWidget* window = topLevel("FormSyncML");
        QVERIFY(window && window->isVisible());
        // The login offered is closed without logging in.
        QTimer::singleShot(0, [] {
            if (QWidget* login = QApplication::activeModalWidget())
                login->close();
        });
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QWidget* settings = topLevel("FormSyncMLsettings");
        QVERIFY(settings && settings->isVisible());
        auto* link = settings->findChild<QWidget*>(QStringLiteral("LabelSupport"));
        QVERIFY(link && link->isEnabled());

        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(launcher.arguments(),
                 (QStringList{"--utf8", "--subject", "Problems accessing Veltrano SyncML server with...",
                              "syncml@veltrano.example"}));
        launcher.exitWith(3);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(run.prompter.shown.last(), QStringLiteral("Error sending mail (3)."));
    }
};

QTEST_MAIN(tst_SyncMLWindow)
#include "tst_SyncMLWindow.moc"
