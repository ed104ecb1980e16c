/*
 * Copies the data directory into each target on a worker thread while the program keeps running.
 * The constructor splits the directory's files into table files, handed to TableSnapshotCopy, and
 * other files copied as they are, skipping table logs and the leftovers of earlier copies. It also
 * sums the progress units for one target. start runs copyInto for each target in turn, and percent
 * reads the shared atomic counter from another thread. copyInto writes every file under a partial
 * name and calls PutCopiesInPlace only when all of them were written.
 */
#include "OnlineBackup.h"

#include "CopyFiles.h"
#include "ExchangeLog.h"
#include "TableSnapshotCopy.h"

#include <QDir>
#include <QFile>

namespace {

// Progress counts other files in pages of this size, as the tables' pages are counted.
constexpr qint64 UnitBytes = 4096;

bool isLogOfTable(const QFileInfo& file)
{
    const QString name = file.filePath();
    for (const QLatin1String ending :
         {QLatin1String("-wal"), QLatin1String("-shm"), QLatin1String("-journal")})
        if (name.endsWith(ending))
            return QFileInfo::exists(name.chopped(ending.size()));
    return false;
}

// What an earlier copy into the directory left of its own workings.
bool isCopyBookkeeping(const QFileInfo& file)
{
    const QString copying = PartialCopyName(QString());
    // Files ending like a partial copy name, or starting with ".copies-", are left out, so a new
    // backup does not carry an earlier copy's remains.
    return file.fileName().endsWith(copying) ||
           file.fileName().startsWith(QLatin1String(".copies-"));
}

qint64 unitsOf(const QFileInfo& file)
{
    // Even an empty file counts one unit. A 10000-byte file is 1 + 2 = 3 units.
    return 1 + file.size() / UnitBytes;
}

} // namespace

OnlineBackup::OnlineBackup(const QString& dataDirectory, QStringList targets)
    : m_targets(std::move(targets))
{
    QStringList tables;
    const QFileInfoList files =
        QDir(dataDirectory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files) {
        // A table's log is part of the table's state, which the snapshot carries.
        if (isLogOfTable(file) || isCopyBookkeeping(file))
            continue;
        if (TableSnapshotCopy::isDatabaseFile(file.filePath())) {
            tables << file.filePath();
        } else {
            m_otherFiles << file;
            m_unitsPerTarget += unitsOf(file);
        }
    }
    m_tables = std::make_unique<TableSnapshotCopy>(tables);
    m_unitsPerTarget += m_tables->pageCount();
}

OnlineBackup::~OnlineBackup()
{
    wait();
}

void OnlineBackup::start(std::function<void(const QString&)> targetStarted,
                         std::function<void()> done)
{
    m_thread =
        std::thread([this, targetStarted = std::move(targetStarted), done = std::move(done)] {
            for (const QString& target : std::as_const(m_targets)) {
                if (targetStarted)
                    targetStarted(target);
                copyInto(target);
            }
            if (done)
                done();
        });
}

void OnlineBackup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

int OnlineBackup::percent() const
{
    // The total is the units per target times the number of targets. With no units the copy counts
    // as finished, and the result never exceeds 100.
    const qint64 all = m_unitsPerTarget * m_targets.size();
    return all > 0 ? int(qMin<qint64>(100, m_unitsDone * 100 / all)) : 100;
}

void OnlineBackup::copyInto(const QString& target)
{
    // Kept so the counter can be set exactly at the end, whether or not files failed.
    const qint64 unitsBefore = m_unitsDone;
    const QDir directory(target);
    FinishInterruptedCopy(target);
    QStringList names;
    QStringList failures;
    const auto fail = [&](const QString& file, const QString& why) {
        failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), why);
    };
    // The loop stops at the first failure, so the rest of this target is not tried.
    for (int index = 0; index < m_tables->files().size() && failures.isEmpty(); ++index) {
        const QString name = QFileInfo(m_tables->files()[index]).fileName();
        names << name;
        const QString failure =
            m_tables->copyFile(index, PartialCopyName(directory.filePath(name)), m_unitsDone);
        if (!failure.isEmpty())
            fail(directory.filePath(name), failure);
    }
    for (const QFileInfo& file : std::as_const(m_otherFiles)) {
        if (!failures.isEmpty())
            break;
        names << file.fileName();
        const QString partial = PartialCopyName(directory.filePath(file.fileName()));
        // A stale partial copy is removed first, because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(partial);
        QFile source(file.filePath());
        if (!source.copy(partial))
            fail(directory.filePath(file.fileName()), source.errorString());
        // The units are counted even when the copy failed.
        m_unitsDone += unitsOf(file);
    }
    if (failures.isEmpty() && !PutCopiesInPlace(target, names))
        fail(target, QStringLiteral("the copies could not be put in place"));
    if (!failures.isEmpty()) {
        // The target keeps its earlier backup, whole.
        for (const QString& name : std::as_const(names))
            QFile::remove(PartialCopyName(directory.filePath(name)));
        for (const QString& failure : std::as_const(failures))
            qCWarning(lcExchange).noquote() << "Backup: not copied:" << failure;
        m_failures += failures;
    }
    // The target counts whole, however far it went.
    m_unitsDone = unitsBefore + m_unitsPerTarget;
}
