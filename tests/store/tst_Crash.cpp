/*
 * Runs the crash writer again and again against one temporary directory, killing it after a random
 * number of its report lines. Each round reads everything the writer printed, checks the files
 * with findDamagedTableFiles, opens the tables and checks each complete report line against them.
 * A "C" line names a contact's key and number, an "M" line a membership key and its contact, an
 * "E" line an edited contact and its new mobile phone. The rounds share the directory, so the
 * number of contacts can only grow from one round to the next.
 */
#include "ContactTables.h"
#include "TableFileCheck.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// A writer is killed with SIGKILL at random moments; after each kill the files must pass the
// check start-up makes after an unfinished start, and the tables must open and hold every save
// the writer had reported as returned.
class CrashTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLosesNoReturnedSave()
    {
        QTemporaryDir dir;
        // A fixed seed repeats the same kill points on every run.
        QRandomGenerator random(20261213);
        // Contacts counted after the last round; saves of earlier rounds must still be there.
        int lastSeenContacts = 0;
        for (int round = 0; round < 30; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(CRASH_WRITER), {dir.path()});
            QVERIFY(writer.waitForStarted());
            // Between 1 and 150 report lines are awaited before the kill.
            const int linesBeforeKill = 1 + int(random.bounded(150));
            QByteArray output;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // Waits up to 50 ms for more output and keeps what came; the writer goes on
                    // while the test waits, so there may be more lines than asked for.
                    writer.waitForReadyRead(50);
                    output += writer.readAllStandardOutput();
                    return output.count('\n') >= linesBeforeKill;
                },
                30000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            // After the kill, output still in the pipe is read too, so every line the writer
            // managed to print is checked.
            QVERIFY(writer.waitForFinished());
            output += writer.readAllStandardOutput();

            const QList<DamagedTableFile> damaged = findDamagedTableFiles(dir.path());
            // On failure the first damaged file's problem is shown.
            QVERIFY2(damaged.isEmpty(), qPrintable(damaged.value(0).problem));
            ContactTables tables(dir.path());
            tables.openContactTables(); // must not fail: no torn file
            Table& photos = tables.ClientDataSetPhotos;
            Table& groups = tables.ClientDataSetNamesGroups;
            int reported = 0;
            for (const QByteArray& line : output.split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() != 3)
                    continue; // the line being written when the writer died
                const qint64 key = parts[1].toLongLong();
                // For a contact the name and, on every third number, the thumbnail size are
                // checked, as the writer sets them.
                if (parts[0] == "C") {
                    QVERIFY2(photos.findKey({key}), line.constData());
                    QCOMPARE(photos.asString("Name"), QStringLiteral("Contact ") + parts[2]);
                    if (parts[2].toInt() % 3 == 0)
                        QCOMPARE(photos.blobSize("Thumbnail"), 4096 + parts[2].toInt());
                    ++reported;
                } else if (parts[0] == "M") {
                    QVERIFY2(groups.findKey({key}), line.constData());
                    QCOMPARE(groups.asInteger("OrderPhotos"), parts[2].toLongLong());
                } else if (parts[0] == "E") {
                    QVERIFY2(photos.findKey({key}), line.constData());
                    QCOMPARE(photos.asString("PhoneMobile"), QString::fromLatin1(parts[2]));
                }
            }
            // The writer prints a contact line before anything else in each loop, so any complete
            // line means at least one contact was reported.
            QVERIFY(reported > 0 || output.count('\n') < 1);
            // At least the earlier contacts plus the ones reported now; a save that returned
            // without being reported may add more.
            QVERIFY(photos.recordCount() >= lastSeenContacts + reported);
            lastSeenContacts = photos.recordCount();
        }
    }
};

QTEST_GUILESS_MAIN(CrashTest)
#include "tst_Crash.moc"
