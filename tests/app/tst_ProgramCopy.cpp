#include "FormContactManager.h"
#include "ProgramCopy.h"
#include "ProgramHome.h"
#include "StartupFixture.h"

#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <csignal>

// "Copy Program and Data" from the running program, then the copy started from its new
// directory as its own process, the way the user tries it out.
class TestProgramCopy : public QObject {
    Q_OBJECT

private slots:
    void copyStartsInTheOriginalsLanguage();
};

namespace {

// Starts the copied program with its own directory as program directory and its start-up
// messages on its error output.
bool startCopy(QProcess& process, const QString& program, const QString& directory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELTRANO_HOME"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("veltrano.*.info=true"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory);
    process.start(program, {});
    return process.waitForStarted();
}

} // namespace

void TestProgramCopy::copyStartsInTheOriginalsLanguage()
{
    // The program as installed: its translations beside the executable, while VELTRANO_HOME
    // keeps the data in a directory without any.
    ProgramHome home;
    QVERIFY(QFile::exists(QFileInfo(QStringLiteral(VELTRANO_EXECUTABLE))
                              .dir()
                              .filePath(QStringLiteral("inglPort.tra"))));
    writeContacts(ProgramDirectory::dataDirectory(), {QStringLiteral("Ann")});
    ProgramRun run;
    run.startAndShow();
    TFormContactManager& main = run.program->mainWindow();
    ProgramCopy copy(run.program->tables(), run.prompter, QStringLiteral(VELTRANO_EXECUTABLE));
    main.setProgramCopy(&copy);
    QProcess started;
    copy.startProgram = [&started](const QString& program, const QString& directory) {
        return startCopy(started, program, directory);
    };

    // Portuguese chosen in this run only: the settings file still says English.
    QTest::mouseClick(run.find<QRadioButton>(main, "RadioButtonPortuguese"), Qt::LeftButton);
    const QString target = home.filePath(QStringLiteral("stick/VeltranoContactManager"));
    run.prompter.fileAnswers << target + QStringLiteral(" directory");
    run.prompter.answers << true;
    run.find<QTabWidget>(main, "PageControl1")
        ->setCurrentWidget(run.find<QWidget>(main, "TabSheetImport"));
    QTest::mouseClick(run.find<QPushButton>(main, "BitBtnCopyExeFilesToDirectory"),
                      Qt::LeftButton);
    QCOMPARE(run.prompter.shown.last(),
             QStringLiteral("Copy successful. Want to execute from new directory for test?"));
    QCOMPARE(started.program(), target + QStringLiteral("/veltrano-contact-manager"));

    // The copy reads the translations beside it and comes up in Portuguese behind its splash;
    // ended there, it keeps its language and its contact.
    QString messages;
    const QString language = QStringLiteral("Interface language: Portuguese");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     messages += QString::fromUtf8(started.readAllStandardError());
                     return messages.contains(language);
                 },
                 20000),
             qPrintable(messages));
    QVERIFY2(messages.contains(QStringLiteral("Translations read from ") + target +
                               QStringLiteral("/inglPort.tra")),
             qPrintable(messages));
    ::kill(started.processId(), SIGTERM);
    QVERIFY(started.waitForFinished(20000));
    QCOMPARE(started.exitStatus(), QProcess::NormalExit);
    QCOMPARE(started.exitCode(), 0);
    const auto settings =
        readSettingsFile(QDir(target).filePath(ProgramDirectory::SettingsFileName), {});
    QVERIFY(settings);
    QCOMPARE(settings->languageName, QStringLiteral("Portuguese"));
    QCOMPARE(settings->backupDirectory, target + QStringLiteral("/backup/"));
    ContactTables copied(QDir(target).filePath(ProgramDirectory::DataDirectoryName));
    copied.openContactTables();
    QCOMPARE(copied.ClientDataSetPhotos.recordCount(), 1);
    copied.closeAll();
}

QTEST_MAIN(TestProgramCopy)
#include "tst_ProgramCopy.moc"
