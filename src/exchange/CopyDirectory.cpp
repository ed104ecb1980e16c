/*
 * Copies files matching a pattern and counts those whose copy exists with the same size. Also
 * normalises directory texts so two spellings of one directory compare equal.
 */
#include "CopyDirectory.h"

#include "CopyFiles.h"
#include "ProgramDirectory.h"

#include <QDir>
#include <QFileInfo>

CopyOutcome CopyMatchingFiles(const QString& pattern, const QString& target, const QString& caption,
                              ProgressWindow* progress)
{
    const QFileInfo where(pattern);
    // Lists the files in the pattern's directory whose names match its last part, including hidden
    // and system files.
    const QFileInfoList files = QDir(where.path(), where.fileName(), QDir::NoSort,
                                     QDir::Files | QDir::Hidden | QDir::System)
                                    .entryInfoList();
    CopyOutcome outcome;
    outcome.files = int(files.size());
    if (files.isEmpty())
        return outcome;
    CopyFiles(pattern, target, caption, progress);
    const QDir destination(target);
    for (const QFileInfo& file : files) {
        const QFileInfo copy(destination.filePath(file.fileName()));
        // Only existence and size are checked; content is not.
        if (copy.exists() && copy.size() == file.size())
            ++outcome.arrived;
    }
    return outcome;
}

QString DirectoryPath(const QString& text)
{
    QString path = text;
    path.replace(u'\\', u'/');
    // A lone "/" is kept, so "\" gives "/" and "C:\Data\" gives "C:/Data".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QDir::cleanPath(QDir(ProgramDirectory::path()).absoluteFilePath(path));
}

bool SameDirectory(const QString& a, const QString& b)
{
    return DirectoryPath(a).toUpper() == DirectoryPath(b).toUpper();
}
