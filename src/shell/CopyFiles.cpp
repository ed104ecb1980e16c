#include "CopyFiles.h"

#include "ProgressWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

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

QString partialName(const QString& destination)
{
    return destination + QStringLiteral(".copying");
}

// Copies the file under its partial name beside the destination.
bool copyPartial(const QString& source, const QString& destination)
{
    const QString partial = partialName(destination);
    QFile::remove(partial);
    if (QFile::copy(source, partial))
        return true;
    QFile::remove(partial);
    return false;
}

// Puts a whole copy in place of the file of that name.
bool putInPlace(const QString& destination)
{
    QFile::remove(destination);
    return QFile::rename(partialName(destination), destination);
}

// In the order the file system lists them, tables before journals.
QFileInfoList matchingFiles(const QString& pattern)
{
    const QFileInfo where(pattern);
    QFileInfoList files = QDir(where.path(), where.fileName(), QDir::NoSort,
                               QDir::Files | QDir::Hidden | QDir::System)
                              .entryInfoList();
    std::stable_partition(files.begin(), files.end(),
                          [](const QFileInfo& file) { return !isSidecar(file.fileName()); });
    return files;
}

QString destinationDirectory(QString destination)
{
    if (destination.endsWith(QLatin1String("\\*.*")) || destination.endsWith(QLatin1String("/*.*")))
        destination.chop(4);
    return destination;
}

// The wait cursor for as long as a copy runs, put back in every case.
class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_shown = false;
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_shown = true;
};

} // namespace

bool CopyFiles(const QString& pattern, const QString& destination, const QString& message,
               ProgressWindow* progress)
{
    const QDir target(destinationDirectory(destination));
    if (message.isEmpty())
        progress = nullptr;
    qsizetype counted = 0;
    qsizetype copied = 0;
    if (progress) {
        progress->setProgressFunction([&counted, &copied, progress] {
            return counted > 0 ? int(copied * 100 / counted)
                               : std::min(progress->position() + 5, 100);
        });
        progress->setMessage(message);
        progress->setCancelVisible(false);
        progress->showProgress();
    }
    const WaitCursor waitCursor;
    const QFileInfoList files = matchingFiles(pattern);
    if (progress)
        counted = files.size();
    // Every file is copied under a partial name first; only once all of them are whole (or
    // the user cancelled) do they take the place of the old ones, so a copy that fails half
    // way (a full disk) leaves the destination's earlier set of files as it was.
    bool attempted = false;
    bool whole = true;
    QStringList copies;
    for (const QFileInfo& file : files) {
        if (progress && progress->cancelled())
            break;
        attempted = true;
        const QString copy = target.filePath(file.fileName());
        copies << copy;
        if (!copyPartial(file.filePath(), copy)) {
            whole = false;
            break;
        }
        ++copied;
        if (progress) {
            progress->tick();
            QCoreApplication::processEvents();
        }
    }
    for (const QString& copy : std::as_const(copies)) {
        if (!whole) {
            QFile::remove(partialName(copy));
            continue;
        }
        // A table's old journals go just before the table itself arrives; journals that come
        // with the source are put in place after all tables, so none of them is deleted again.
        if (!isSidecar(QFileInfo(copy).fileName()))
            removeSidecars(copy);
        putInPlace(copy);
    }
    if (progress)
        progress->closeProgress();
    return attempted;
}
