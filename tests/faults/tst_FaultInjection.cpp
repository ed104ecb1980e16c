#include "ContactTables.h"
#include "ProgramDirectory.h"
#include "ProgramHome.h"
#include "SyncEvolutionServer.h"
#include "SyncState.h"
#include "TableFileQuery.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// A disk that fills up, and a process killed half way, during the operations that write the
// contacts: the user is told, what was saved before stays whole, and the next start is clean.
// The disk fills up as a limit on the size of the files the operation's process may write.
namespace {

struct ChildRun {
    int exitCode = -1;
    QStringList lines;
    QStringList saidAfter(const QString& word) const
    {
        QStringList said;
        for (const QString& line : lines)
            if (line.startsWith(word + QLatin1Char(' ')))
                said << line.mid(word.size() + 1);
        return said;
    }
};

// Runs one operation of tests/faults/FaultChild.cpp on the program directory of the test,
// its files limited to `fileSizeLimit` bytes when one is given.
void limitFileSize(QProcess& child, rlim_t fileSizeLimit)
{
    child.setChildProcessModifier([fileSizeLimit] {
        // A write past the limit fails as on a full disk, instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
}

ChildRun runChild(const QStringList& arguments, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QProcess child;
    limitFileSize(child, fileSizeLimit);
    child.start(QStringLiteral(FAULT_CHILD), arguments);
    if (!child.waitForFinished(120000))
        return {};
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)};
}

QString dataFile(const QString& name)
{
    return QDir(ProgramDirectory::dataDirectory()).filePath(name);
}

// The largest file of the data directory: a limit below it stops every write at once.
qint64 largestDataFile()
{
    qint64 largest = 0;
    for (const QFileInfo& file : QDir(ProgramDirectory::dataDirectory()).entryInfoList(QDir::Files))
        largest = std::max(largest, file.size());
    return largest;
}

QString csvOf(int rows, const QString& prefix)
{
    QString text = QStringLiteral("Name;City\r\n");
    for (int row = 1; row <= rows; ++row)
        text += QStringLiteral("%1 %2;Porto\r\n").arg(prefix).arg(row);
    return text;
}

QString importFile(const QString& name, int rows, const QString& prefix)
{
    const QString path = QDir(qEnvironmentVariable("VELTRANO_HOME")).filePath(name);
    writeFile(path, csvOf(rows, prefix).toUtf8());
    return path;
}

// What a fresh start finds: every table file whole, every membership row on a contact and
// every contact on a row. Answers the contacts' names in key order.
QStringList namesAtTheNextStart()
{
    if (runChild({"start"}).exitCode != 0)
        QTest::qFail("the program's start failed", __FILE__, __LINE__);
    QStringList names;
    for (const QString& table : {ContactTables::PhotosFile, ContactTables::NamesGroupsFile}) {
        QString check;
        [&] {
            QVERIFY(queryTableFile(dataFile(table), "PRAGMA integrity_check",
                                   [&](const TableFileRow& row) { check = row.text(0); }));
        }();
        if (check != QLatin1String("ok"))
            QTest::qFail(qPrintable(table + QStringLiteral(": ") + check), __FILE__, __LINE__);
    }
    QSet<qint64> contacts, onRows;
    queryTableFile(dataFile(ContactTables::PhotosFile), R"(SELECT "Ordem", "Name" FROM data
                   ORDER BY 1)", [&](const TableFileRow& row) {
        contacts.insert(row.integer(0));
        names << row.text(1);
    });
    queryTableFile(dataFile(ContactTables::NamesGroupsFile), R"(SELECT "OrderPhotos" FROM data)",
                   [&](const TableFileRow& row) { onRows.insert(row.integer(0)); });
    if (contacts != onRows) {
        const QSet<qint64> withoutRows = contacts - onRows, withoutContact = onRows - contacts;
        QTest::qFail(qPrintable(QStringLiteral("contacts and membership rows do not match: %1 "
                                               "contacts without rows, %2 rows without a contact")
                                    .arg(withoutRows.size())
                                    .arg(withoutContact.size())),
                     __FILE__, __LINE__);
    }
    return names;
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << QStringLiteral("%1 %2").arg(prefix).arg(n);
    return names;
}

const QString SyncUser = QStringLiteral("ann");
const QString SyncPassword = QStringLiteral("s3cret");
const QString Synchronized = QStringLiteral("Synchronization was successful.");

// The program synchronizing with `url` in a process of its own (`fault_child sync`), read a
// line at a time; it stays open after the session until it is told to close.
class SyncRun {
public:
    explicit SyncRun(const QString& url, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        limitFileSize(m_child, fileSizeLimit);
        m_child.start(QStringLiteral(FAULT_CHILD), {"sync", url, SyncUser, SyncPassword});
    }
    ~SyncRun()
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished();
        }
    }

    // Waits for the `count`th line that begins with `start`; false when the child ends first.
    bool waitFor(const QString& start, int count = 1)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            while (m_child.canReadLine()) {
                lines << QString::fromUtf8(m_child.readLine()).chopped(1);
                if (lines.last().startsWith(start) && --count == 0)
                    return true;
            }
            if (m_child.state() == QProcess::NotRunning)
                return false;
            m_child.waitForReadyRead(200);
        }
        return false;
    }
    void kill()
    {
        m_child.kill();
        m_child.waitForFinished();
    }
    // Closes the program as the user does; answers whether it wrote its files.
    bool close()
    {
        m_child.write("\n");
        m_child.closeWriteChannel();
        return waitFor(QStringLiteral("closed")) && m_child.waitForFinished();
    }
    QStringList report() const
    {
        QStringList said;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("report ")))
                said << line.mid(7);
        return said;
    }
    QString said() const { return lines.join(u'\n'); }

    QStringList lines;

private:
    QProcess m_child;
};

// A whole session, from start to close; answers its report.
QStringList synchronizeWhole(const QString& url)
{
    SyncRun run(url);
    if (!run.waitFor(QStringLiteral("report ") + Synchronized) || !run.close())
        QTest::qFail(qPrintable(QStringLiteral("the session did not end well:\n") + run.said()),
                     __FILE__, __LINE__);
    return run.report();
}

// The state file holds whole records only, each "NAME KEY VALUE" ended by CR LF.
void verifyStateFileWhole()
{
    const QString path = ProgramDirectory::filePath(SyncState::FileName);
    if (!QFile::exists(path))
        return;
    const QByteArray text = readFile(path);
    QVERIFY2(text.isEmpty() || text.endsWith("\r\n"), text.right(200).constData());
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY2(line.endsWith('\r') && line.count(' ') >= 2, line.constData());
    }
}

QStringList serverNames(const SyncEvolutionServer& server)
{
    QStringList names;
    const QRegularExpression formatted(QStringLiteral("^FN:(.*)$"),
                                       QRegularExpression::MultilineOption);
    for (const QString& card : server.cards())
        names << formatted.match(card).captured(1).trimmed();
    names.sort();
    return names;
}

// A server holding 300 cards of its own; answers their names as this side shows them.
QStringList putCardsOn(const SyncEvolutionServer& server, int first = 1, int count = 300)
{
    QStringList names;
    for (int n = first; n < first + count; ++n) {
        const QString name = QStringLiteral("Card%1").arg(n, 3, 10, QLatin1Char('0'));
        writeFile(QDir(server.bookPath()).filePath(name),
                  QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;Server;;;\r\n"
                                 "FN:Server %1\r\nEND:VCARD\r\n").arg(name).toUtf8());
        names << QStringLiteral("Server ") + name;
    }
    return names;
}

// After an interrupted session: the next one brings both sides to the same contacts, each
// once, and the one after that has nothing left to exchange.
void verifyNextSessionsMend(const SyncEvolutionServer& server, const QStringList& fromServer)
{
    QStringList report = synchronizeWhole(server.url());
    QVERIFY2(report.contains(Synchronized), qPrintable(report.join(u'\n')));
    QStringList expected = numbered("Earlier", 3) + fromServer;
    expected.sort();
    QStringList names = namesAtTheNextStart();
    names.sort();
    QCOMPARE(names, expected);
    QTRY_COMPARE_WITH_TIMEOUT(serverNames(server), expected, 10000);

    report = synchronizeWhole(server.url());
    QCOMPARE(report, QStringList{Synchronized});
}

} // namespace

class TestFaultInjection : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ProgramHome>();
        const ChildRun earlier = runChild({"import", importFile("earlier.csv", 3, "Earlier")});
        QCOMPARE(earlier.exitCode, 0);
        QCOMPARE(namesAtTheNextStart(), numbered("Earlier", 3));
    }
    void cleanup() { m_home.reset(); }

    // Every save that returned is in the tables, the one that failed is not, and the program
    // starts again on whole tables.
    void contactSavesOnAFullDisk()
    {
        const ChildRun run = runChild({"save"}, rlim_t(largestDataFile() + 200 * 1024));
        QCOMPARE(run.exitCode, 3);
        const QStringList saved = run.saidAfter("saved");
        QVERIFY2(saved.size() > 3, qPrintable(run.lines.join(u'\n')));
        // The reason names the table file that could not take the save.
        QVERIFY2(run.saidAfter("failed").value(0).contains(ContactTables::PhotosFile),
                 qPrintable(run.lines.join(u'\n')));
        QCOMPARE(namesAtTheNextStart(),
                 numbered("Earlier", 3) + numbered("Saved", int(saved.size())));

        const ChildRun next = runChild({"import", importFile("later.csv", 2, "Later")});
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(namesAtTheNextStart(), numbered("Earlier", 3) +
                                            numbered("Saved", int(saved.size())) +
                                            numbered("Later", 2));
    }

    // An import that cannot be saved whole is told and leaves nothing of itself behind.
    void textImportOnAFullDisk()
    {
        const ChildRun run = runChild({"import", importFile("large.csv", 20000, "Imported")},
                                      rlim_t(largestDataFile() + 256 * 1024));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.saidAfter("shown").value(0).startsWith(
                     QStringLiteral("The contacts could not be saved:")),
                 qPrintable(run.lines.join(u'\n')));
        QCOMPARE(namesAtTheNextStart(), numbered("Earlier", 3));
    }

    // A backup that does not fit is told, and the backup made before stays as it was.
    void backupOnAFullDisk()
    {
        QCOMPARE(runChild({"backup"}).saidAfter("shown"), QStringList{"Backup completed"});
        const QDir backup(ProgramDirectory::defaultBackupDirectory());
        QMap<QString, QByteArray> before;
        for (const QString& name : backup.entryList(QDir::Files))
            before.insert(name, readFile(backup.filePath(name)));
        QVERIFY(before.contains(ContactTables::PhotosFile));

        QCOMPARE(runChild({"import", importFile("more.csv", 3000, "More")}).exitCode, 0);
        const ChildRun run = runChild({"backup"}, rlim_t(largestDataFile() / 2));
        QCOMPARE(run.saidAfter("shown"),
                 QStringList{"Not every file could be copied. Check that there is space and that "
                             "the directory is writable."});
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            QVERIFY2(readFile(backup.filePath(file.key())) == file.value(), qPrintable(file.key()));
        QCOMPARE(namesAtTheNextStart(), numbered("Earlier", 3) + numbered("More", 3000));
    }

    // The settings file is replaced whole or not at all.
    void settingsFileOnAFullDisk()
    {
        QCOMPARE(runChild({"settings", "<first@example.org>"}).lines, QStringList{"written"});
        const QString settings = ProgramDirectory::filePath(ProgramDirectory::SettingsFileName);
        const QByteArray written = readFile(settings);
        QVERIFY(written.contains("<first@example.org>"));
        QCOMPARE(runChild({"settings", "<second@example.org>"}, 40).lines,
                 QStringList{"not written"});
        QCOMPARE(readFile(settings), written);
    }

    // A restore killed at any moment leaves, at the next start, the tables of before or the
    // backup's, never some of each.
    void restoreKilledHalfWay()
    {
        QCOMPARE(runChild({"backup"}).saidAfter("shown"), QStringList{"Backup completed"});
        QCOMPARE(runChild({"import", importFile("more.csv", 20000, "More")}).exitCode, 0);
        const QStringList before = numbered("Earlier", 3) + numbered("More", 20000);
        for (int attempt = 0; attempt < 6; ++attempt) {
            QProcess child;
            child.start(QStringLiteral(FAULT_CHILD), {"restore"});
            QVERIFY(child.waitForReadyRead(60000));
            QVERIFY(child.readLine().startsWith("restoring"));
            QTest::qWait(int(QRandomGenerator::global()->bounded(0, 30)));
            child.kill();
            child.waitForFinished(); // false when the restore ended by itself before the kill
            QCOMPARE(child.state(), QProcess::NotRunning);
            const QStringList names = namesAtTheNextStart();
            if (names == numbered("Earlier", 3))
                return; // restored whole: nothing more to cut short
            QCOMPARE(names, before);
        }
    }

    // An import killed half way leaves whole tables holding all of it or none of it.
    void importKilledHalfWay()
    {
        const QString file = importFile("large.csv", 60000, "Imported");
        QProcess child;
        child.start(QStringLiteral(FAULT_CHILD), {"import", file});
        QVERIFY(child.waitForReadyRead(60000));
        QVERIFY(child.readLine().startsWith("importing"));
        QTest::qWait(int(QRandomGenerator::global()->bounded(50, 400)));
        child.kill();
        child.waitForFinished(); // false when the import ended by itself before the kill
        QCOMPARE(child.state(), QProcess::NotRunning);
        const QStringList names = namesAtTheNextStart();
        QVERIFY2(names == numbered("Earlier", 3) ||
                     names == numbered("Earlier", 3) + numbered("Imported", 60000),
                 qPrintable(QString::number(names.size())));
    }

    // A synchronization killed at any moment leaves whole tables and a whole state file; the
    // next session brings both sides to the same contacts, each once, and the one after that
    // has nothing left to exchange.
    void syncKilledHalfWay_data()
    {
        QTest::addColumn<QString>("killedAfter");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("syncedBefore");
        QTest::newRow("the first card") << QStringLiteral("report Added:") << 1 << false;
        QTest::newRow("cards of several answers") << QStringLiteral("report Added:") << 150 << false;
        QTest::newRow("the last map") << QStringLiteral("report Maps sent") << 3 << false;
        QTest::newRow("the success, before the program closes")
            << QStringLiteral("report ") + Synchronized << 1 << false;
        // A two-way session after a whole one: the anchors and maps kept must be the ones the
        // server kept. Killed once the server's cards arrived, their map sent or not, the
        // server then asks for a slow sync or sends the cards again; sent back as this side's
        // own, they would be new items to it.
        QTest::newRow("a later session's map") << QStringLiteral("report Maps sent") << 1 << true;
        QTest::newRow("a later session's success, before the program closes")
            << QStringLiteral("report ") + Synchronized << 1 << true;
    }
    void syncKilledHalfWay()
    {
        QFETCH(QString, killedAfter);
        QFETCH(int, count);
        QFETCH(bool, syncedBefore);
        SyncEvolutionServer server(SyncUser, SyncPassword);
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        QStringList fromServer = putCardsOn(server);
        if (syncedBefore) {
            QVERIFY(synchronizeWhole(server.url()).contains(Synchronized));
            fromServer += putCardsOn(server, 301, 40);
        }
        {
            SyncRun run(server.url());
            QVERIFY2(run.waitFor(killedAfter, count), qPrintable(run.said()));
            QTest::qWait(int(QRandomGenerator::global()->bounded(0, 20)));
            run.kill();
        }
        const QStringList names = namesAtTheNextStart();
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        verifyStateFileWhole();
        verifyNextSessionsMend(server, fromServer);
    }

    // A disk that fills while the cards received are saved: the state file and the tables
    // refuse the answer together, the user is told, and the next session on a disk with room
    // mends both sides.
    void syncOnAFullDisk()
    {
        SyncEvolutionServer server(SyncUser, SyncPassword);
        QVERIFY2(server.started(), "the SyncEvolution server did not start");
        const QStringList fromServer = putCardsOn(server);
        {
            SyncRun run(server.url(), rlim_t(largestDataFile() + 8 * 1024));
            QVERIFY2(run.waitFor(QStringLiteral("shown ")), qPrintable(run.said()));
            QVERIFY2(run.lines.last().startsWith(
                         QStringLiteral("shown The contacts received could not be saved: ")),
                     qPrintable(run.said()));
            QVERIFY(!run.report().contains(Synchronized));
            run.kill();
        }
        // The answers saved before the disk filled stay, each card once.
        const QStringList names = namesAtTheNextStart();
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        QVERIFY(names.size() < 303);
        verifyStateFileWhole();
        verifyNextSessionsMend(server, fromServer);
    }

private:
    std::unique_ptr<ProgramHome> m_home;
};

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_FaultInjection.moc"
