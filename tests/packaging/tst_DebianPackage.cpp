// The Debian package as a user's machine gets it: made by CPack from this build, unpacked into
// a scratch root, its menu entry valid, and the program started as the menu entry starts it,
// keeping its data in the user's data directory and reading the translation table it ships.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Relative to the root the package is unpacked into, so both tests resolve it with root.filePath.
const QString DesktopFile = QStringLiteral("usr/share/applications/veltrano-contact-manager.desktop");

// Runs a command to its end; its standard output, or a failed check with what it printed.
QString run(const QString& program, const QStringList& arguments, bool* ok)
{
    // waitForFinished returns false when the program cannot start or runs past 120 seconds, so
    // either case leaves *ok false, just as a crash or a nonzero exit code does.
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    // The warning reads the standard output first, so after a failure the returned text is empty;
    // callers check *ok before using it.
    if (!*ok)
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "failed:"
                             << process.readAllStandardOutput()
                             << process.readAllStandardError();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Reads a key of the "Desktop Entry" group through the INI reader, giving an empty string when the
// file or the key is missing.
QString desktopEntry(const QString& file, const QString& key)
{
    QSettings entry(file, QSettings::IniFormat);
    return entry.value(QStringLiteral("Desktop Entry/") + key).toString();
}

} // namespace

// initTestCase builds and unpacks the package once; both tests then read the files under m_root,
// and m_scratch removes everything when the object is destroyed.
class TestDebianPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_scratch;
    // Directory the package's contents are unpacked into, laid out as from the file system root.
    QString m_root;
    // Path of the single .deb that CPack wrote.
    QString m_package;

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase stops the whole run, so neither test runs against a
        // missing or half-unpacked package.
        QVERIFY(m_scratch.isValid());
        bool ok = false;
        // CPack writes into the scratch "package" directory, so a .deb left by an earlier run
        // cannot be counted below.
        run(QStringLiteral(CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), m_scratch.filePath("package")},
            &ok);
        QVERIFY(ok);
        const QStringList packages =
            QDir(m_scratch.filePath("package")).entryList({QStringLiteral("*.deb")});
        // Exactly one .deb is expected; with two it would be unclear which one was checked.
        QCOMPARE(packages.size(), 1);
        m_package = m_scratch.filePath(QStringLiteral("package/") + packages.first());
        m_root = m_scratch.filePath(QStringLiteral("root"));
        // dpkg -x only extracts the files, without installing or running maintainer scripts, so no
        // root rights are needed.
        run(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_package, m_root}, &ok);
        QVERIFY(ok);
    }

    void packageHoldsTheProgramItsEntryAndItsIcons()
    {
        const QDir root(m_root);
        QVERIFY(QFileInfo(root.filePath("usr/bin/veltrano-contact-manager")).isExecutable());
        QVERIFY(QFileInfo(root.filePath("usr/libexec/veltrano-contact-manager/veltrano-xls-reader"))
                    .isExecutable());
        for (const char* file :
             {"usr/share/veltrano-contact-manager/inglPort.tra",
              "usr/share/veltrano-contact-manager/ReportPhotoVeltrano4x7.rav",
              "usr/share/veltrano-contact-manager/ReportContactVeltranoLandscape.rav",
              "usr/share/icons/hicolor/scalable/apps/veltrano-contact-manager.svg",
              "usr/share/icons/hicolor/48x48/apps/veltrano-contact-manager.png",
              "usr/share/icons/hicolor/256x256/apps/veltrano-contact-manager.png"})
            QVERIFY2(QFileInfo(root.filePath(QLatin1String(file))).size() > 0, file);
        bool ok = false;
        run(QStringLiteral("desktop-file-validate"), {root.filePath(DesktopFile)}, &ok);
        QVERIFY(ok);
        // The icon is named without path or extension, the form the icon theme uses to find the
        // hicolor files checked above.
        QCOMPARE(desktopEntry(root.filePath(DesktopFile), QStringLiteral("Icon")),
                 QStringLiteral("veltrano-contact-manager"));
        const QString depends = run(QStringLiteral("dpkg-deb"),
                                    {QStringLiteral("-f"), m_package, QStringLiteral("Depends")},
                                    &ok);
        QVERIFY(ok);
        // A substring test, so version constraints or alternatives written around each package
        // name still pass.
        for (const char* library : {"libqt6widgets6", "libsqlite3-0", "qt6-translations-l10n"})
            QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
    }

    void startsFromItsMenuEntryWithDataInTheUsersDirectory()
    {
        const QDir root(m_root);
        const QString command = desktopEntry(root.filePath(DesktopFile), QStringLiteral("Exec"));
        // Exec must be the bare command, not a path, so the program is found through PATH the way
        // a desktop session finds it.
        QCOMPARE(command, QStringLiteral("veltrano-contact-manager"));
        // XDG_DATA_HOME is pointed here, so the program's data lands inside the scratch directory
        // and not in the tester's home.
        const QString userData = m_scratch.filePath(QStringLiteral("xdg-data"));
        const QDir programData(userData + QStringLiteral("/veltrano-contact-manager"));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VELTRANO_HOME"));
        // The unpacked usr/bin goes first in PATH, so the packaged program is found before any
        // installed copy.
        environment.insert(QStringLiteral("PATH"), root.filePath("usr/bin") + QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), userData);
        // The offscreen platform lets the program open its windows without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        // Merging the channels puts standard error in the same buffer, so the translations message
        // is found whichever stream carries it.
        program.setProcessChannelMode(QProcess::MergedChannels);
        // The desktop finds the command in the PATH it gives the program.
        const QString executable = QStandardPaths::findExecutable(
            command, environment.value(QStringLiteral("PATH")).split(QLatin1Char(':')));
        // Confirms the PATH lookup reaches the unpacked copy and not another program of the same
        // name.
        QCOMPARE(executable, root.filePath("usr/bin/veltrano-contact-manager"));
        program.start(executable, {});
        QVERIFY(program.waitForStarted());
        // The file startingUp in the data directory is the sign the program is running; waiting up
        // to 20 seconds for it keeps SIGTERM from arriving before the program has set up its data.
        QVERIFY(QTest::qWaitFor([&] { return programData.exists("startingUp"); }, 20000));
        ::kill(program.processId(), SIGTERM);
        // The program must end within 20 seconds of SIGTERM, so a hang in its shutdown fails the
        // test.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);

        QVERIFY(programData.exists(QStringLiteral("ContactsVeltranoDatabase")));
        QVERIFY(programData.exists(QStringLiteral("VeltranoContact.ini")));
        // Nothing is written beside the installed executable.
        QCOMPARE(QDir(root.filePath("usr/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("veltrano-contact-manager")});
        // Read after the process has ended, so the buffer holds everything it printed.
        const QString output = QString::fromLocal8Bit(program.readAll());
        // The path must be the table under the unpacked usr/share, so the program read the
        // translations shipped in the package.
        QVERIFY2(output.contains(QStringLiteral("Translations read from ") +
                                 root.filePath("usr/share/veltrano-contact-manager/inglPort.tra")),
                 qPrintable(output));
    }
};

// The test process itself needs no GUI; only the started program draws, and that offscreen.
QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_DebianPackage.moc"
