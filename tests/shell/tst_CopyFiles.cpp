#include "CopyFiles.h"
#include "ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestCopyFiles : public QObject {
    Q_OBJECT

private slots:
    void replacesTablesWithoutTheirStaleJournals();
    void emptyOrMissingSourceCopiesNothing();
};

void TestCopyFiles::replacesTablesWithoutTheirStaleJournals()
{
    ProgramHome home;
    QDir root(home.path());
    root.mkpath(QStringLiteral("from/sub"));
    root.mkpath(QStringLiteral("to"));
    const QString from = home.filePath(QStringLiteral("from"));
    const QString to = home.filePath(QStringLiteral("to"));
    writeFile(from + "/photos.txt", "backup photos");
    writeFile(from + "/people.txt", "backup people");
    writeFile(from + "/people.txt-wal", "journal that belongs to the backup");
    writeFile(from + "/sub/inner.txt", "not copied");
    writeFile(to + "/photos.txt", "damaged");
    writeFile(to + "/photos.txt-wal", "stale journal");
    writeFile(to + "/photos.txt-shm", "stale index");
    writeFile(to + "/photos.txt-journal", "stale rollback");
    writeFile(to + "/namesGroups.txt", "untouched");
    writeFile(to + "/namesGroups.txt-wal", "its own journal");

    QVERIFY(CopyFiles(from, to));

    QCOMPARE(readFile(to + "/photos.txt"), QByteArray("backup photos"));
    for (const char* stale : {"/photos.txt-wal", "/photos.txt-shm", "/photos.txt-journal"})
        QVERIFY2(!QFile::exists(to + stale), stale);
    QCOMPARE(readFile(to + "/people.txt"), QByteArray("backup people"));
    QCOMPARE(readFile(to + "/people.txt-wal"), QByteArray("journal that belongs to the backup"));
    QCOMPARE(readFile(to + "/namesGroups.txt-wal"), QByteArray("its own journal"));
    QVERIFY(!QFile::exists(to + "/sub"));
    QCOMPARE(QDir(to).entryList(QDir::Files).filter(QStringLiteral(".copying")), QStringList());
}

void TestCopyFiles::emptyOrMissingSourceCopiesNothing()
{
    ProgramHome home;
    QDir(home.path()).mkpath(QStringLiteral("empty"));
    QVERIFY(!CopyFiles(home.filePath(QStringLiteral("empty")), home.path()));
    QVERIFY(!CopyFiles(home.filePath(QStringLiteral("missing")), home.path()));
}

QTEST_GUILESS_MAIN(TestCopyFiles)
#include "tst_CopyFiles.moc"
