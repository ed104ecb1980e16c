/*
 * Tests the single-instance guard by starting the probe program named by INSTANCE_PROBE as
 * separate processes and reading what they print. A second start of the same file must be refused
 * with code 3 and make the first report activation. A copy at another path runs on its own.
 * Neither a clean exit nor a kill may leave a registration that refuses the next start.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Real processes: the probe program registers itself with the instance guard.
class TestInstanceGuard : public QObject {
    Q_OBJECT

private slots:
    void secondStartActivatesTheFirstAndEnds();
    void copyElsewhereRunsOnItsOwn();
    void copyThatDiedLeavesNoRegistration();

private:
    std::unique_ptr<QProcess> start(const QString& program);
    static bool waitForLine(QProcess& process, const QByteArray& line);
    static void stop(QProcess& process);
};

std::unique_ptr<QProcess> TestInstanceGuard::start(const QString& program)
{
    auto process = std::make_unique<QProcess>();
    process->start(program, {});
    process->waitForStarted();
    return process;
}

bool TestInstanceGuard::waitForLine(QProcess& process, const QByteArray& line)
{
    return QTest::qWaitFor(
        [&] {
            // peek leaves the output unread, so each poll sees everything printed so far, up to 64
            // KiB, and matches only whole lines.
            process.waitForReadyRead(50);
            return process.peek(1 << 16).split('\n').contains(line);
        },
        20000);
}

void TestInstanceGuard::stop(QProcess& process)
{
    // The probe quits when its standard input closes; a kill after 20 seconds is the fallback.
    process.closeWriteChannel();
    if (!process.waitForFinished(20000))
        process.kill();
}

void TestInstanceGuard::secondStartActivatesTheFirstAndEnds()
{
    const QString probe = QStringLiteral(INSTANCE_PROBE);
    auto first = start(probe);
    QVERIFY(waitForLine(*first, "running"));

    auto second = start(probe);
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 3);
    QCOMPARE(second->readAllStandardOutput(), QByteArray("refused\n"));
    QVERIFY(waitForLine(*first, "activated"));

    stop(*first);
    QCOMPARE(first->exitCode(), 0);
    auto third = start(probe); // the registration ended with the first copy
    QVERIFY(waitForLine(*third, "running"));
    stop(*third);
}

void TestInstanceGuard::copyElsewhereRunsOnItsOwn()
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("instance_probe"));
    QVERIFY(QFile::copy(QStringLiteral(INSTANCE_PROBE), copy));
    // The copy takes the original's permissions so it can still be started.
    QFile::setPermissions(copy, QFile::permissions(QStringLiteral(INSTANCE_PROBE)));

    auto original = start(QStringLiteral(INSTANCE_PROBE));
    QVERIFY(waitForLine(*original, "running"));
    auto other = start(copy);
    QVERIFY(waitForLine(*other, "running"));
    stop(*other);
    stop(*original);
    // The copy's start must not have reached the original.
    QVERIFY(!original->readAllStandardOutput().contains("activated"));
}

void TestInstanceGuard::copyThatDiedLeavesNoRegistration()
{
    auto first = start(QStringLiteral(INSTANCE_PROBE));
    QVERIFY(waitForLine(*first, "running"));
    first->kill();
    QVERIFY(first->waitForFinished(20000));

    auto next = start(QStringLiteral(INSTANCE_PROBE));
    QVERIFY(waitForLine(*next, "running"));
    stop(*next);
}

QTEST_GUILESS_MAIN(TestInstanceGuard)
#include "tst_InstanceGuard.moc"
