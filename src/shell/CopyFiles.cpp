#include "CopyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QStringList SidecarEndings = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                    QStringLiteral("-journal")};

bool isSidecar(const QString& fileName)
{
    for (const QString& ending : SidecarEndings) {
        if (fileName.endsWith(ending))
            return true;
    }
    return false;
}

void removeSidecars(const QString& destinationFile)
{
    for (const QString& ending : SidecarEndings)
        QFile::remove(destinationFile + ending);
}

bool copyOne(const QString& source, const QString& destination)
{
    const QString partial = destination + QStringLiteral(".copying");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    QFile::remove(destination);
    return QFile::rename(partial, destination);
}

} // namespace

bool CopyFiles(const QString& sourceDirectory, const QString& destinationDirectory,
               const std::function<bool()>& afterEachFile)
{
    const QFileInfoList files =
        QDir(sourceDirectory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    const QDir destination(destinationDirectory);
    // All sidecars go before any file arrives, so that a sidecar that is itself copied over
    // (a table saved while open) is not deleted again.
    for (const QFileInfo& file : files) {
        if (!isSidecar(file.fileName()))
            removeSidecars(destination.filePath(file.fileName()));
    }
    bool attempted = false;
    for (const QFileInfo& file : files) {
        attempted = true;
        if (!copyOne(file.filePath(), destination.filePath(file.fileName())))
            break;
        if (afterEachFile && !afterEachFile())
            break;
    }
    return attempted;
}
