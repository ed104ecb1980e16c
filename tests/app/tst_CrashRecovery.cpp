#include "FormContactManager.h"
#include "ProgramHome.h"
#include "StartupFixture.h"
#include "TableFile.h"
#include "TableFileQuery.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <csignal>

namespace {

const QDateTime BackupTime(QDate(2024, 2, 1), QTime(9, 15));
const QString BackupTimeText = QStringLiteral("2024-02-01 09:15:00");
const QStringList TableFiles = {ContactTables::PhotosFile, ContactTables::NamesGroupsFile,
                                ContactTables::PeopleFile, ContactTables::PhotosPeopleFile};

QString dataFile(const QString& name)
{
    return QDir(ProgramDirectory::dataDirectory()).filePath(name);
}

// "Add contact", the name typed in, "Validate": as the user adds a contact.
void addContact(ProgramRun& run, const QString& name)
{
    TFormContactManager& main = run.program->mainWindow();
    auto* add = run.find<QPushButton>(main, "BitBtnNewContact");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::keyClicks(run.find<QLineEdit>(main, "DBEditName"), name);
    QTest::mouseClick(add, Qt::LeftButton);
}

// File > Backup, waited for, its files then dated at a known time.
void backUp(ProgramRun& run)
{
    run.program->mainWindow().findChild<QAction*>(QStringLiteral("Backup1"))->trigger();
    // The backup goes on beside the window until it reports.
    QVERIFY(QTest::qWaitFor([&run] { return !run.prompter.shown.isEmpty(); }));
    QCOMPARE(run.prompter.shown.value(0), QStringLiteral("Backup completed"));
    run.prompter.shown.clear();
    const QDir backup(ProgramDirectory::defaultBackupDirectory());
    for (const QString& name : backup.entryList(QDir::Files)) {
        QFile file(backup.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(BackupTime, QFileDevice::FileModificationTime));
    }
}

// The real program started on the same directory and killed while its splash is up, with its
// tables open: the crash marker stays behind, and so do the tables' journals.
void killDuringTheSplash(const ProgramHome& home)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRANO_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return QDir(home.path()).exists(ProgramDirectory::StartingUpName) &&
                   QFileInfo::exists(dataFile(ContactTables::NamesGroupsFile + "-wal"));
        },
        20000));
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
}

void writeGarbageOverTheLastPage(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(file.size() - 4096));
    file.write(QByteArray(4096, '\xa5'));
}

// The table as an older program laid it out, one field short.
void replaceWithAnOlderLayout(const QString& path)
{
    for (const char* ending : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(ending));
    FieldList fields = ContactTables::namesGroupsFields();
    fields.removeLast();
    TableFile::create(path, fields);
}

// The names in a contacts file, read through a connection of the test's own.
QStringList savedNames(const QString& photosFile)
{
    QStringList names;
    if (!queryTableFile(photosFile, R"(SELECT "Name" FROM data ORDER BY "Ordem")",
                        [&names](const TableFileRow& row) { names << row.text(0); }))
        names << QStringLiteral("<the file cannot be read>");
    return names;
}

} // namespace

// A start killed during the splash, and what the next start keeps, restores and says.
class TestCrashRecovery : public QObject {
    Q_OBJECT

private slots:
    void killedDuringTheSplash_data();
    void killedDuringTheSplash();
    void damageWithoutABackupIsToldAndLeft();
};

void TestCrashRecovery::killedDuringTheSplash_data()
{
    QTest::addColumn<QString>("damagedFile");
    QTest::newRow("sound files") << QString();
    QTest::newRow("garbage over part of photos.txt") << ContactTables::PhotosFile;
    QTest::newRow("namesGroups.txt of an older layout") << ContactTables::NamesGroupsFile;
}

void TestCrashRecovery::killedDuringTheSplash()
{
    QFETCH(QString, damagedFile);
    ProgramHome home;
    {
        ProgramRun run;
        run.startAndShow();
        run.prompter.shown.clear(); // the small offscreen screen's warning
        addContact(run, QStringLiteral("Ana"));
        backUp(run);
        addContact(run, QStringLiteral("Rui"));
        addContact(run, QStringLiteral("Eva"));
        QVERIFY(run.program->mainWindow().close());
    }
    killDuringTheSplash(home);
    if (damagedFile == ContactTables::PhotosFile)
        writeGarbageOverTheLastPage(dataFile(damagedFile));
    else if (!damagedFile.isEmpty())
        replaceWithAnOlderLayout(dataFile(damagedFile));
    QHash<QString, QByteArray> before;
    for (const QString& name : TableFiles)
        before.insert(name, readFile(dataFile(name)));

    ProgramRun again;
    QVERIFY(again.startUp());
    const QString aside = home.filePath(QStringLiteral("ContactsVeltranoDatabase.damaged"));
    if (damagedFile.isEmpty()) {
        QCOMPARE(again.prompter.shown, QStringList());
        QCOMPARE(savedNames(dataFile(ContactTables::PhotosFile)),
                 QStringList({"Ana", "Rui", "Eva"}));
        QVERIFY(!QFileInfo::exists(aside));
        return;
    }
    QCOMPARE(again.prompter.shown.size(), 1);
    const QString message = again.prompter.shown[0];
    for (const QString& part : {damagedFile, "restored from the backup of " + BackupTimeText,
                                QStringLiteral("ContactsVeltranoDatabase.damaged")})
        QVERIFY2(message.contains(part), qPrintable(message));
    QCOMPARE(savedNames(dataFile(ContactTables::PhotosFile)), QStringList({"Ana"}));
    // Every file as it was, the saves since the backup among them, is kept aside.
    for (const QString& name : TableFiles)
        QCOMPARE(readFile(QDir(aside).filePath(name)), before[name]);
}

void TestCrashRecovery::damageWithoutABackupIsToldAndLeft()
{
    ProgramHome home;
    writeContacts(ProgramDirectory::dataDirectory(), {"Eva"});
    const QString photos = dataFile(ContactTables::PhotosFile);
    writeGarbageOverTheLastPage(photos);
    const QByteArray damaged = readFile(photos);
    QDir(home.path()).mkdir(ProgramDirectory::StartingUpName);

    ProgramRun run;
    QVERIFY(run.startUp());
    QCOMPARE(run.prompter.shown.size(), 1);
    const QString message = run.prompter.shown[0];
    for (const QString& part : {ContactTables::PhotosFile, QStringLiteral("nothing was restored")})
        QVERIFY2(message.contains(part), qPrintable(message));
    QCOMPARE(readFile(photos), damaged);
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("ContactsVeltranoDatabase.damaged"))));
}

QTEST_MAIN(TestCrashRecovery)
#include "tst_CrashRecovery.moc"
