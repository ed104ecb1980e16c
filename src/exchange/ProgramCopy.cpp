/*
 * Copies the running program, its companion files, a settings file and the data directory into a
 * directory the user picks, then offers to start the copy. copyProgramAndData asks for a location
 * and refuses the program's own directory. It closes two tables around copyTo and reopens them
 * whatever copyTo did. copyTo runs its steps in order and stops at the first failure with a
 * message. startProgram and currentSettings are function members set to the local helpers, and
 * copyTo and writeSettings call them through those members.
 */
#include "ProgramCopy.h"

#include "ContactTables.h"
#include "CopyDirectory.h"
#include "ExchangeLog.h"
#include "ProgramDirectory.h"
#include "Prompter.h"
#include "TranslateText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// The directory the copy goes into. It is added to the chosen location unless that path already
// contains it.
const QString CopyDirectoryName = QStringLiteral("VeltranoContactManager");

void tell(Prompter& prompter, const char* text)
{
    prompter.confirmation(TranslateText(QString::fromLatin1(text)));
}

// The copied program must find its own directory, not the one this run was pointed at.
bool startDetached(const QString& program, const QString& directory)
{
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(directory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELTRANO_HOME"));
    process.setProcessEnvironment(environment);
    // Returns whether the process could be started. The started program keeps running on its own.
    return process.startDetached();
}

VeltranoSettings settingsOfProgramDirectory()
{
    // A settings file that cannot be read gives default settings.
    return readSettingsFile(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName),
                            VeltranoSettings())
        .value_or(VeltranoSettings());
}

} // namespace

QList<CompanionFile> ProgramCompanionFiles(const QString& executableName)
{
    // The executable's name is a parameter, so the list follows the name the program runs under.
    // Report captions are not translated.
    return {
        {executableName, TranslateText(QStringLiteral("Program"))},
        {TranslationFileName, TranslateText(QStringLiteral("Translations"))},
        {QStringLiteral("hashedSyncML.sml"), TranslateText(QStringLiteral("SyncML information"))},
        {QStringLiteral("ReportPhotoVeltrano4x7.rav"), QStringLiteral("Report 1")},
        {QStringLiteral("ReportPhotoVeltrano2x3.rav"), QStringLiteral("Report 2")},
        {QStringLiteral("ReportPhotoVeltrano2x2.rav"), QStringLiteral("Report 3")},
        {QStringLiteral("ReportPhotoVeltrano1x1.rav"), QStringLiteral("Report 4")},
        {QStringLiteral("ReportContactVeltranoPortrait.rav"), QStringLiteral("Report 5")},
        {QStringLiteral("ReportContactVeltranoLandscape.rav"), QStringLiteral("Report 6")}};
}

QString ProgramCopyDirectory(const QString& chosenFileName)
{
    const QString directory = QFileInfo(chosenFileName).absolutePath();
    // A match anywhere in the path reuses the chosen directory. Otherwise, picking the proposed
    // name in the home directory gives the copy directory under home.
    if (directory.contains(CopyDirectoryName))
        return directory;
    return QDir(directory).filePath(CopyDirectoryName);
}

ProgramCopy::ProgramCopy(ContactTables& tables, Prompter& prompter, QString executablePath)
    : startProgram(startDetached), currentSettings(settingsOfProgramDirectory), m_tables(tables), m_prompter(prompter),
      m_executablePath(std::move(executablePath))
{
}

void ProgramCopy::copyProgramAndData()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = TranslateText(QStringLiteral("Where do you want to copy VPM to"));
    request.proposed =
        QDir(QDir::homePath()).filePath(CopyDirectoryName + QStringLiteral(" directory"));
    // The chosen name only marks a location, so overwriting it is not confirmed.
    request.confirmOverwrite = false;
    const QString chosen = m_prompter.fileName(request);
    // An empty name ends here with nothing done.
    if (chosen.isEmpty())
        return;
    const QString target = ProgramCopyDirectory(chosen);
    // Copying the program onto itself would delete the running executable first.
    if (SameDirectory(target, ProgramDirectory::path())) {
        tell(m_prompter, "Backup folder is the same as the final folder");
        return;
    }
    // The two tables are reopened after copyTo returns, whether it succeeded or not.
    m_tables.ClientDataSetPhotos.close();
    m_tables.ClientDataSetNamesGroups.close();
    copyTo(target);
    m_tables.ClientDataSetPhotos.open();
    m_tables.ClientDataSetNamesGroups.open();
}

void ProgramCopy::copyTo(const QString& target)
{
    if (!QDir().mkpath(target)) {
        tell(m_prompter, "Could not create directory. Check if it is a writable medium.");
        return;
    }
    if (!copyCompanions(target) || !writeSettings(target)) {
        tell(
            m_prompter,
            "Could not write all files. Check if there is space and that it is a writable medium.");
        return;
    }
    if (!prepareDataDirectory(target)) {
        tell(m_prompter, "Could not create directory for data. Check if it is a writable medium.");
        return;
    }
    const CopyOutcome data =
        CopyMatchingFiles(QDir(ProgramDirectory::dataDirectory()).filePath(QStringLiteral("*")),
                          QDir(target).filePath(ProgramDirectory::DataDirectoryName),
                          TranslateText(QStringLiteral("Database")), progress);
    // When no data file arrived, the copy ends here with neither this function's message nor the
    // test offer.
    if (data.arrived == 0)
        return;
    if (!data.complete()) {
        tell(
            m_prompter,
            "Could not write all files. Check if there is space and that it is a writable medium.");
        return;
    }
    if (m_prompter.question(TranslateText(
            QStringLiteral("Copy successful. Want to execute from new directory for test?"))))
        startProgram(QDir(target).filePath(QFileInfo(m_executablePath).fileName()), target);
}

bool ProgramCopy::copyCompanions(const QString& target)
{
    for (const CompanionFile& file :
         ProgramCompanionFiles(QFileInfo(m_executablePath).fileName())) {
        const QString source = companionSource(file.fileName);
        if (!QFileInfo::exists(source))
            continue; // a file this installation does not have
        // The first companion that does not copy completely stops the rest.
        if (!CopyMatchingFiles(source, target, file.caption, progress).complete())
            return false;
    }
    return true;
}

// Each file comes from where the program reads it: the executable and the translations
// installed beside it, unless a test or a VELTRANO_HOME points the program directory
// elsewhere, and the rest from the program directory.
QString ProgramCopy::companionSource(const QString& fileName) const
{
    const QFileInfo executable(m_executablePath);
    if (fileName == executable.fileName())
        return m_executablePath;
    if (fileName == TranslationFileName)
        return TranslationFilePath(executable.absolutePath());
    return ProgramDirectory::filePath(fileName);
}

// The copy starts in the language and on the pages the user sees now, backing up into its
// own backup directory when this program backs up into its own.
bool ProgramCopy::writeSettings(const QString& target) const
{
    VeltranoSettings settings = currentSettings();
    // An empty backup directory or the default one becomes the copy's own backup directory, with a
    // trailing slash; a backup directory set elsewhere is kept as it is.
    if (settings.backupDirectory.isEmpty() ||
        SameDirectory(settings.backupDirectory, ProgramDirectory::defaultBackupDirectory()))
        settings.backupDirectory =
            QDir(target).filePath(ProgramDirectory::BackupDirectoryName) + QLatin1Char('/');
    const QString path = QDir(target).filePath(ProgramDirectory::SettingsFileName);
    if (writeSettingsFile(path, settings))
        return true;
    qCWarning(lcExchange).noquote() << "The settings file of the copy could not be written:" << path;
    return false;
}

bool ProgramCopy::prepareDataDirectory(const QString& target)
{
    const QDir destination(target);
    // An existing data directory is reused, and the backup directory is then not created.
    if (destination.exists(ProgramDirectory::DataDirectoryName))
        return true;
    // The backup directory is made only when the data directory could be created.
    return destination.mkdir(ProgramDirectory::DataDirectoryName) &&
           destination.mkpath(ProgramDirectory::BackupDirectoryName);
}
