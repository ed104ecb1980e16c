#include "CopyFiles.h"

#include "FileHelpers.h"
#include "ProgressWindow.h"
#include "ShellLog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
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

const QString PartialEnding = QStringLiteral(".copying");
// The names of the copies being put in place, in order, kept while they are: a run cut short
// there is finished by the next one, so the directory never keeps a mix of old and new files.
const QString PendingListName = QStringLiteral(".copies-to-put-in-place");

QString partialName(const QString& destination)
{
    return destination + PartialEnding;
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

// Puts each listed copy in place, in order; one already in place is left as it is.
void putListedInPlace(const QDir& target, const QStringList& names)
{
    for (const QString& name : names) {
        const QString copy = target.filePath(name);
        if (name.contains(QLatin1Char('/')) || !QFileInfo::exists(partialName(copy)))
            continue;
        // A table's old journals go just before the table itself arrives; journals that come
        // with the source are listed after all tables, so none of them is deleted again.
        if (!isSidecar(name))
            removeSidecars(copy);
        if (!putInPlace(copy))
            qCWarning(lcShell).noquote() << "The copy" << partialName(copy)
                                         << "could not be put in place";
    }
}

// Puts the whole copies in place under the pending list; without the list written (a full
// disk) nothing changes and the copies are dropped.
bool putCopiesInPlace(const QDir& target, const QStringList& names)
{
    QSaveFile list(target.filePath(PendingListName));
    QString error;
    if (!list.open(QIODevice::WriteOnly) ||
        list.write(names.join(QLatin1Char('\n')).toUtf8()) < 0 || !CommitWhole(list, &error)) {
        qCWarning(lcShell).noquote() << "The copies into" << target.path() << "were not put in place:"
                                     << (error.isEmpty() ? list.errorString() : error);
        return false;
    }
    putListedInPlace(target, names);
    QFile::remove(list.fileName());
    return true;
}

bool isCopyBookkeeping(const QString& fileName)
{
    return fileName.startsWith(PendingListName) || fileName.endsWith(PartialEnding);
}

// In the order the file system lists them, tables before journals.
QFileInfoList matchingFiles(const QString& pattern)
{
    const QFileInfo where(pattern);
    QFileInfoList files = QDir(where.path(), where.fileName(), QDir::NoSort,
                               QDir::Files | QDir::Hidden | QDir::System)
                              .entryInfoList();
    files.removeIf([](const QFileInfo& file) { return isCopyBookkeeping(file.fileName()); });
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
    FinishInterruptedCopy(QFileInfo(pattern).path());
    FinishInterruptedCopy(target.path());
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
        copies << file.fileName();
        if (!copyPartial(file.filePath(), target.filePath(file.fileName()))) {
            whole = false;
            break;
        }
        ++copied;
        if (progress) {
            progress->tick();
            QCoreApplication::processEvents();
        }
    }
    if (!whole || !putCopiesInPlace(target, copies))
        for (const QString& copy : std::as_const(copies))
            QFile::remove(partialName(target.filePath(copy)));
    if (progress)
        progress->closeProgress();
    return attempted;
}

void FinishInterruptedCopy(const QString& directory)
{
    const QDir target(directory);
    QFile list(target.filePath(PendingListName));
    if (list.open(QIODevice::ReadOnly)) {
        qCInfo(lcShell).noquote() << "Finishing the copy into" << directory << "that was cut short";
        putListedInPlace(target, QString::fromUtf8(list.readAll())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        list.close();
        list.remove();
    }
    // Copies cut short before their list was written are dropped: the files they were to
    // replace are still there, whole.
    const QFileInfoList partials = target.entryInfoList(
        {QLatin1Char('*') + PartialEnding}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& partial : partials) {
        qCInfo(lcShell).noquote() << "Dropping the unfinished copy" << partial.filePath();
        QFile::remove(partial.filePath());
    }
}

QString PartialCopyName(const QString& destination)
{
    return partialName(destination);
}

bool PutCopiesInPlace(const QString& directory, const QStringList& names)
{
    const QDir target(directory);
    if (putCopiesInPlace(target, names))
        return true;
    for (const QString& copy : names)
        QFile::remove(partialName(target.filePath(copy)));
    return false;
}
