#pragma once

#include <QString>

// Where the program keeps everything. A program unpacked into a directory of its own keeps it
// beside the executable; a program installed into a prefix (its shipped files under
// <prefix>/share/veltrano-contact-manager), or one whose directory the user cannot write,
// keeps it in the user's data directory ($XDG_DATA_HOME/veltrano-contact-manager). The
// directory named by VELTRANO_HOME wins over both.
namespace ProgramDirectory {

inline const QString DataDirectoryName = QStringLiteral("ContactsVeltranoDatabase");
inline const QString BackupDirectoryName = QStringLiteral("backup");
inline const QString StartingUpName = QStringLiteral("startingUp");
inline const QString SettingsFileName = QStringLiteral("VeltranoContact.ini");
// The name of the installed program's own directories under share/ and the user's data
// directory.
inline const QString InstalledName = QStringLiteral("veltrano-contact-manager");

// Absolute path, without a trailing "/".
QString path();
QString filePath(const QString& name);
QString dataDirectory();
// The default backup directory, with its trailing "/".
QString defaultBackupDirectory();

// Where the files shipped with the program (the translation table) are for an executable in
// `executableDirectory`: beside it, or under share/ when the program is installed in a prefix.
QString shippedFilesDirectory(const QString& executableDirectory);

} // namespace ProgramDirectory
