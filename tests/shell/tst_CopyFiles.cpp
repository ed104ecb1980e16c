/*
 * Drives CopyFiles and FinishInterruptedCopy on real files under a ProgramHome directory. The
 * tests fix which names a source pattern picks and that each copied table drops the destination's
 * stale -wal, -shm and -journal files. They also fix how a TformProgression window is shown,
 * stepped, cancelled and reset around a copy. The last test lays out by hand what a killed copy
 * leaves: a .copying name per pending file and a hidden list of names to put in place. The
 * presence of that list decides whether the new set is finished or dropped.
 */
#include "CopyFiles.h"
#include "FormProgression.h"
#include "ProgramHome.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

class TestCopyFiles : public QObject {
    Q_OBJECT

private slots:
    void replacesTablesWithoutTheirStaleJournals();
    void patternAndDestinationEnding_data();
    void patternAndDestinationEnding();
    void emptyOrMissingSourceCopiesNothing();
    void progressWindowFollowsTheCopy();
    void cancelFlagStopsTheCopy();
    void copyCutShortIsFinishedOrDropped();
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
    // Only photos.txt is copied over, so only its three side files must go; namesGroups.txt has no
    // source copy and keeps its own -wal.
    writeFile(to + "/photos.txt", "damaged");
    writeFile(to + "/photos.txt-wal", "stale journal");
    writeFile(to + "/photos.txt-shm", "stale index");
    writeFile(to + "/photos.txt-journal", "stale rollback");
    writeFile(to + "/namesGroups.txt", "untouched");
    writeFile(to + "/namesGroups.txt-wal", "its own journal");

    // The pattern takes plain files only, so sub and its inner.txt must not reach the destination.
    QVERIFY(CopyFiles(from + "/*", to));

    QCOMPARE(readFile(to + "/photos.txt"), QByteArray("backup photos"));
    for (const char* stale : {"/photos.txt-wal", "/photos.txt-shm", "/photos.txt-journal"})
        QVERIFY2(!QFile::exists(to + stale), stale);
    QCOMPARE(readFile(to + "/people.txt"), QByteArray("backup people"));
    QCOMPARE(readFile(to + "/people.txt-wal"), QByteArray("journal that belongs to the backup"));
    QCOMPARE(readFile(to + "/namesGroups.txt-wal"), QByteArray("its own journal"));
    QVERIFY(!QFile::exists(to + "/sub"));
    // No temporary .copying file may outlast a finished copy.
    QCOMPARE(QDir(to).entryList(QDir::Files).filter(QStringLiteral(".copying")), QStringList());
}

void TestCopyFiles::patternAndDestinationEnding_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("destinationEnding");
    QTest::addColumn<QStringList>("copied");
    const QStringList all = {"a.txt", "b.txt", "c.dat"};
    QTest::newRow("every file") << "*"
                                << "" << all;
    QTest::newRow("ending \\*.*") << "*"
                                  << "\\*.*" << all;
    QTest::newRow("ending /*.*") << "*"
                                 << "/*.*" << all;
    QTest::newRow("by extension") << "*.txt"
                                  << "\\*.*" << QStringList{"a.txt", "b.txt"};
    QTest::newRow("one name") << "c.dat"
                              << "" << QStringList{"c.dat"};
}

void TestCopyFiles::patternAndDestinationEnding()
{
    QFETCH(QString, pattern);
    QFETCH(QString, destinationEnding);
    QFETCH(QStringList, copied);
    ProgramHome home;
    QDir(home.path()).mkpath(QStringLiteral("from"));
    QDir(home.path()).mkpath(QStringLiteral("to"));
    const QString from = home.filePath(QStringLiteral("from"));
    const QString to = home.filePath(QStringLiteral("to"));
    for (const char* name : {"a.txt", "b.txt", "c.dat"})
        writeFile(from + "/" + name, name);

    QVERIFY(CopyFiles(from + "/" + pattern, to + destinationEnding));

    // Listing by name makes the result comparable to the expected order.
    QCOMPARE(QDir(to).entryList(QDir::Files, QDir::Name), copied);
    for (const QString& name : copied)
        QCOMPARE(readFile(to + "/" + name), name.toUtf8());
}

void TestCopyFiles::emptyOrMissingSourceCopiesNothing()
{
    ProgramHome home;
    QDir(home.path()).mkpath(QStringLiteral("empty"));
    // An empty source directory, a missing one and, below, a pattern that matches nothing all make
    // CopyFiles return false.
    QVERIFY(!CopyFiles(home.filePath(QStringLiteral("empty/*")), home.path()));
    QVERIFY(!CopyFiles(home.filePath(QStringLiteral("missing/*")), home.path()));
    writeFile(home.filePath(QStringLiteral("empty/a.txt")), "a");
    QVERIFY(!CopyFiles(home.filePath(QStringLiteral("empty/*.dat")), home.path()));

    // With a message the window still shows and closes, its bar completed.
    TformProgression progress;
    progress.setPause([](int) {});
    QList<int> shownSteps;
    auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    // Only values set while the window is visible are kept, so the full list proves it showed for
    // every step.
    connect(bar, &QProgressBar::valueChanged, &progress, [&](int value) {
        if (progress.isVisible())
            shownSteps << value;
    });
    QVERIFY(!CopyFiles(home.filePath(QStringLiteral("empty/*.dat")), home.path(),
                       QStringLiteral("Copying"), &progress));
    // With nothing to copy the bar still walks from 10 to 100 in steps of ten.
    QCOMPARE(shownSteps, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    QVERIFY(progress.isHidden());
    QCOMPARE(progress.position(), 100);
    // The title returns to its resting text once the window closes.
    QCOMPARE(progress.windowTitle(), QStringLiteral("Please, wait..."));
}

void TestCopyFiles::progressWindowFollowsTheCopy()
{
    ProgramHome home;
    QDir(home.path()).mkpath(QStringLiteral("from"));
    QDir(home.path()).mkpath(QStringLiteral("to"));
    for (const char* name : {"1", "2", "3", "4"})
        writeFile(home.filePath(QStringLiteral("from/")) + name, name);
    TformProgression progress;
    progress.setPause([](int) {});
    QStringList seen;
    auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    connect(bar, &QProgressBar::valueChanged, &progress, [&](int value) {
        // Each bar step records its value, the title, whether the window shows and whether the
        // cancel button shows, the two flags as 1 or 0.
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(value)
                    .arg(progress.windowTitle())
                    .arg(progress.isVisible())
                    .arg(progress.findChild<QWidget*>(QStringLiteral("ButtonCancel"))->isVisible());
    });

    QVERIFY(CopyFiles(home.filePath(QStringLiteral("from/*")), home.filePath(QStringLiteral("to")),
                      QStringLiteral("Copying files"), &progress));

    // Four files give steps of 100 / 4 = 25, with the cancel button hidden at every step and shown
    // again once the copy ends.
    QCOMPARE(seen, (QStringList{"25 Copying files 1 0", "50 Copying files 1 0",
                                "75 Copying files 1 0", "100 Copying files 1 0"}));
    QVERIFY(progress.isHidden());
    QCOMPARE(progress.windowTitle(), QStringLiteral("Please, wait..."));
    QVERIFY(!progress.findChild<QWidget*>(QStringLiteral("ButtonCancel"))->isHidden());
    QCOMPARE(QDir(home.filePath(QStringLiteral("to"))).entryList(QDir::Files).size(), 4);
}

void TestCopyFiles::cancelFlagStopsTheCopy()
{
    ProgramHome home;
    QDir(home.path()).mkpath(QStringLiteral("from"));
    QDir(home.path()).mkpath(QStringLiteral("to"));
    for (const char* name : {"1", "2", "3", "4", "5"})
        writeFile(home.filePath(QStringLiteral("from/")) + name, name);
    TformProgression progress;
    progress.setPause([](int) {});
    // Runs among the events let through after the first file.
    QTimer::singleShot(0, &progress, [&] { progress.cancel(); });

    // A cancelled copy still returns true, and only the first of the five files arrives.
    QVERIFY(CopyFiles(home.filePath(QStringLiteral("from/*")), home.filePath(QStringLiteral("to")),
                      QStringLiteral("Copying"), &progress));

    QVERIFY(progress.cancelled());
    QCOMPARE(QDir(home.filePath(QStringLiteral("to"))).entryList(QDir::Files).size(), 1);
    QVERIFY(progress.isHidden());
}

// A process killed while it put its copies in place left some renamed and the rest under their
// partial names, with the list of them: the directory gets the new set whole. One killed while
// it still copied left partial files and no list: the directory keeps the old set.
void TestCopyFiles::copyCutShortIsFinishedOrDropped()
{
    ProgramHome home;
    const QString to = home.filePath(QStringLiteral("to"));
    QDir(home.path()).mkpath(QStringLiteral("to"));
    writeFile(to + "/photos.txt", "new photos"); // put in place before the kill
    // photos.txt was renamed into place before the kill, while namesGroups.txt and its -shm still
    // wait under .copying names beside the old table's journal.
    writeFile(to + "/namesGroups.txt", "old memberships");
    writeFile(to + "/namesGroups.txt-wal", "journal of the old memberships");
    writeFile(to + "/namesGroups.txt.copying", "new memberships");
    writeFile(to + "/namesGroups.txt-shm.copying", "index of the new memberships");
    // The list names the whole new set, including the photos.txt already renamed.
    writeFile(to + "/.copies-to-put-in-place",
              "photos.txt\nnamesGroups.txt\nnamesGroups.txt-shm");

    // With the list present the pending copies are renamed into place, and the old -wal, which is
    // not part of the new set, goes along with the list itself.
    FinishInterruptedCopy(to);

    QCOMPARE(readFile(to + "/photos.txt"), QByteArray("new photos"));
    QCOMPARE(readFile(to + "/namesGroups.txt"), QByteArray("new memberships"));
    QCOMPARE(readFile(to + "/namesGroups.txt-shm"), QByteArray("index of the new memberships"));
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden),
             QStringList({"namesGroups.txt", "namesGroups.txt-shm", "photos.txt"}));

    // A .copying file with no list is a copy cut short while copying, so it is deleted and the
    // finished photos.txt stays.
    writeFile(to + "/photos.txt.copying", "half of a copy");
    FinishInterruptedCopy(to);
    QCOMPARE(readFile(to + "/photos.txt"), QByteArray("new photos"));
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden),
             QStringList({"namesGroups.txt", "namesGroups.txt-shm", "photos.txt"}));

    // The next copy out of a directory so left takes the finished set.
    writeFile(to + "/photos.txt.copying", "newest photos");
    writeFile(to + "/.copies-to-put-in-place", "photos.txt");
    const QString further = home.filePath(QStringLiteral("further"));
    QDir(home.path()).mkpath(QStringLiteral("further"));
    // CopyFiles first finishes the pending copy in its source, so further receives the newest
    // photos and neither a .copying nor a list file.
    QVERIFY(CopyFiles(to + "/*", further));
    QCOMPARE(readFile(further + "/photos.txt"), QByteArray("newest photos"));
    QCOMPARE(QDir(further).entryList(QDir::Files | QDir::Hidden),
             QStringList({"namesGroups.txt", "namesGroups.txt-shm", "photos.txt"}));
}

QTEST_MAIN(TestCopyFiles)
#include "tst_CopyFiles.moc"
