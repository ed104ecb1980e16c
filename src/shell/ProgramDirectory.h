#pragma once

#include <QString>

// Where the program keeps everything: beside the executable, or in the directory named by
// VELTRANO_HOME when that is set.
namespace ProgramDirectory {

inline const QString DataDirectoryName = QStringLiteral("ContactsVeltranoDatabase");
inline const QString BackupDirectoryName = QStringLiteral("backup");
inline const QString StartingUpName = QStringLiteral("startingUp");
inline const QString SettingsFileName = QStringLiteral("VeltranoContact.ini");

// Absolute path, without a trailing "/".
QString path();
QString filePath(const QString& name);
QString dataDirectory();
// The default backup directory, with its trailing "/".
QString defaultBackupDirectory();

} // namespace ProgramDirectory
