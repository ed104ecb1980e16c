/*
 * Runs the built executable as a separate process, with an offscreen platform and the home set
 * through VELTRANO_HOME. While a first copy is running, a second start against a different, not
 * yet existing home must exit with code 0 and never create that home. The first copy is then sent
 * SIGTERM or SIGINT, one per data row. It must end normally with code 0, leave its settings file
 * behind and remove its startingUp marker.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The real program in its own process: one copy per executable, and a termination signal
// closing it the way the user would.
class TestProgramProcess : public QObject {
    Q_OBJECT

private slots:
    void secondStartTouchesNothingAndSignalsClose_data();
    void secondStartTouchesNothingAndSignalsClose();
};

void TestProgramProcess::secondStartTouchesNothingAndSignalsClose_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestProgramProcess::secondStartTouchesNothingAndSignalsClose()
{
    QFETCH(int, signalNumber);
    QTemporaryDir firstHome;
    QTemporaryDir secondParent;
    const QString secondHome = secondParent.filePath(QStringLiteral("home"));

    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTRANO_HOME"), firstHome.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    QVERIFY(first.waitForStarted());
    // The crash marker appears once the copy is registered and starting up.
    QVERIFY(QTest::qWaitFor([&] { return QDir(firstHome.path()).exists("startingUp"); }, 20000));

    QProcess second;
    // Only the home changes for the second process. Its home directory does not exist yet, so any
    // file it wrote there would make the directory appear and fail the check below.
    environment.insert(QStringLiteral("VELTRANO_HOME"), secondHome);
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(secondHome));

    ::kill(first.processId(), signalNumber);
    QVERIFY(first.waitForFinished(20000));
    // A normal exit with code 0 is what separates a handled signal from the process being killed
    // by it.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(QFileInfo::exists(firstHome.filePath("VeltranoContact.ini")));
    QVERIFY(!QDir(firstHome.path()).exists("startingUp"));
}

QTEST_GUILESS_MAIN(TestProgramProcess)
#include "tst_ProgramProcess.moc"
