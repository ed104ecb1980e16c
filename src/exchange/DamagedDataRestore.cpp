/*
 * Restores a backup in place of a data directory by renaming that directory to a free aside path
 * and then copying every file of the backup directory into a newly made, empty data directory. The
 * aside path is chosen once, in the constructor, so asideDirectory names the place that run will
 * use. backupFiles is the one listing that both backupTime and run's empty-backup check rely on.
 */
#include "DamagedDataRestore.h"

#include "CopyDirectory.h"
#include "TranslateText.h"

#include <QDir>

namespace {

QString freeAsideDirectory(const QString& data)
{
    const QString first = data + QStringLiteral(".damaged");
    QString candidate = first;
    // Numbering starts at 2, so when the plain ".damaged" name is taken the next try ends in
    // ".damaged.2"; the loop stops only at a path that does not exist.
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = first + QLatin1Char('.') + QString::number(number);
    return candidate;
}

} // namespace

DamagedDataRestore::DamagedDataRestore(const QString& dataDirectory, const QString& backupDirectory)
    : m_data(DirectoryPath(dataDirectory)), m_backup(DirectoryPath(backupDirectory)),
      m_aside(freeAsideDirectory(m_data))
{
}

QFileInfoList DamagedDataRestore::backupFiles() const
{
    // Hidden and system files count too, so a backup holding only such files is still dated and
    // restored.
    return QDir(m_backup).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
}

QDateTime DamagedDataRestore::backupTime() const
{
    QDateTime newest;
    for (const QFileInfo& file : backupFiles()) {
        if (!newest.isValid() || file.lastModified() > newest)
            newest = file.lastModified();
    }
    return newest;
}

QString DamagedDataRestore::run(ProgressWindow* progress)
{
    // Checked before the rename, so an empty backup leaves the data directory where it is.
    if (backupFiles().isEmpty())
        return TranslateText(
            QStringLiteral("The backup directory holds no files; nothing was restored."));
    // Renaming keeps the damaged files whole, and when it fails nothing has been copied yet.
    if (!QDir().rename(m_data, m_aside))
        return TranslateText(
            QStringLiteral("The data directory could not be moved aside; nothing was restored."));
    QDir().mkpath(m_data);
    const QString caption = QStringLiteral("Restore to ") + QDir::toNativeSeparators(m_data);
    if (!CopyMatchingFiles(QDir(m_backup).filePath(QStringLiteral("*")), m_data, caption, progress)
             .complete())
        return TranslateText(
            QStringLiteral("Not every file could be copied. Check that there is space and that the "
                           "directory is writable."));
    return {};
}
