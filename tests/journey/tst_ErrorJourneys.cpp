#include "GuardedApplication.h"
#include "UserSession.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Errors met while the user works are shown; the program goes on and the table files keep
// what they held.
class TestErrorJourneys : public QObject {
    Q_OBJECT

private slots:
    void unreadableTableIsShownAndTheProgramGoesOn();
    void unwritableSettingsFileIsReportedAtClose();
};

void TestErrorJourneys::unreadableTableIsShownAndTheProgramGoesOn()
{
    UserSession user;
    user.start();
    user.addContact(QStringLiteral("Ann Lee"));
    user.addContact(QStringLiteral("Bob Stone"));
    user.prompter.shown.clear(); // what start-up said about the screen
    const QDir data(user.home.filePath(QStringLiteral("ContactsVeltranoDatabase")));
    const QString rows = data.filePath(QStringLiteral("namesGroups.txt"));
    const QString aside = user.home.filePath(QStringLiteral("namesGroups.aside"));
    const QString medium = user.home.filePath(QStringLiteral("medium"));
    QVERIFY(QDir().mkpath(medium));

    // The membership file is swapped for one that is no table while the program copies itself.
    QVERIFY(QFile::rename(rows, aside));
    QFile garbage(rows);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    user.showPage(QStringLiteral("TabSheetImport"));
    user.prompter.fileAnswers = {medium + QStringLiteral("/first")};
    user.click(QStringLiteral("BitBtnCopyExeFilesToDirectory"));
    const QString copied =
        QStringLiteral("Copy successful. Want to execute from new directory for test?");
    QCOMPARE(user.prompter.shown.size(), 2);
    QCOMPARE(user.prompter.shown.first(), copied);
    QVERIFY2(user.prompter.shown.last().startsWith(
                 QStringLiteral("The operation could not be completed:\n")) &&
                 user.prompter.shown.last().contains(QStringLiteral("namesGroups.txt")),
             qPrintable(user.prompter.shown.last()));

    // Refreshing the data meets the same file and says so; with the file put back it brings
    // the contacts back.
    user.showPage(QStringLiteral("TabSheetContactData"));
    user.prompter.shown.clear();
    user.click(QStringLiteral("NavigatorRefresh"));
    QCOMPARE(user.prompter.shown,
             QStringList({QStringLiteral("The table file could not be read again:\n") + rows}));
    QVERIFY(QFile::remove(rows));
    QVERIFY(QFile::rename(aside, rows));
    user.prompter.shown.clear();
    user.click(QStringLiteral("NavigatorRefresh"));
    QCOMPARE(user.prompter.shown, QStringList());
    const StoredContacts stored = user.stored();
    QCOMPARE(stored.names(), QStringList({"Ann Lee", "Bob Stone"}));
    QCOMPARE(stored.integrityProblems(), QStringList());
    QCOMPARE(user.shownNames(), QStringList({"Ann Lee", "Bob Stone"}));
}

void TestErrorJourneys::unwritableSettingsFileIsReportedAtClose()
{
    UserSession user;
    user.start();
    const QString settings = user.home.filePath(QStringLiteral("VeltranoContact.ini"));
    QFile::remove(settings);
    QVERIFY(QDir().mkdir(settings)); // a directory where the file should be written
    user.prompter.shown.clear();     // what start-up said about the screen
    user.close();
    QCOMPARE(user.prompter.shown,
             QStringList({QStringLiteral("The settings file could not be written:\n") + settings}));
}

int main(int argc, char* argv[])
{
    GuardedApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestErrorJourneys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ErrorJourneys.moc"
