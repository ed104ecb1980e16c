/*
 * Resolves where the program keeps its files. path() tries VELTRANO_HOME first, then the
 * executable's directory when it is uninstalled and writable, and otherwise the user's generic
 * data location. Every other path is built on path(). Each call reads the environment and the file
 * system again rather than caching.
 */
#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramDirectory {

namespace {

QString installedShareDirectory(const QString& executableDirectory)
{
    // cleanPath folds the "..", so an executable in /usr/bin gives
    // /usr/share/veltrano-contact-manager.
    return QDir::cleanPath(executableDirectory + QStringLiteral("/../share/") + InstalledName);
}

bool isInstalled(const QString& executableDirectory)
{
    return QFileInfo(installedShareDirectory(executableDirectory)).isDir();
}

} // namespace

QString path()
{
    const QString home = qEnvironmentVariable("VELTRANO_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString executable = QCoreApplication::applicationDirPath();
    // An installed copy always uses the data location, even when its bin directory is writable.
    if (!isInstalled(executable) && QFileInfo(executable).isWritable())
        return executable;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + InstalledName;
}

QString filePath(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

QString dataDirectory()
{
    return filePath(DataDirectoryName);
}

QString defaultBackupDirectory()
{
    return filePath(BackupDirectoryName) + QLatin1Char('/');
}

QString shippedFilesDirectory(const QString& executableDirectory)
{
    return isInstalled(executableDirectory) ? installedShareDirectory(executableDirectory)
                                            : executableDirectory;
}

} // namespace ProgramDirectory
