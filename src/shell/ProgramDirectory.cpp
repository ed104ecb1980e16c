#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramDirectory {

QString path()
{
    const QString home = qEnvironmentVariable("VELTRANO_HOME");
    return QDir(home.isEmpty() ? QCoreApplication::applicationDirPath() : home).absolutePath();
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

} // namespace ProgramDirectory
