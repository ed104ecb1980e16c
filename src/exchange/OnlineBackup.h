#pragma once

#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TableSnapshotCopy;

// One backup of the data directory made while the program goes on with its tables open: the
// tables as they stood when it was made, with the directory's other files, written into each
// target directory on a thread of its own. A target receives its files together: they take
// the place of the old ones only once all of them are whole.
class OnlineBackup {
public:
    // Pins the tables' state. Raises TableError when a table file cannot be read.
    OnlineBackup(const QString& dataDirectory, QStringList targets);
    ~OnlineBackup(); // waits for the copying thread
    OnlineBackup(const OnlineBackup&) = delete;
    OnlineBackup& operator=(const OnlineBackup&) = delete;

    // Starts copying. On the copying thread, `targetStarted` is told each target as its copy
    // begins, and `done` is called once every target was written.
    void start(std::function<void(const QString& target)> targetStarted,
               std::function<void()> done);
    // Waits until every target was written.
    void wait();

    const QStringList& targets() const { return m_targets; }
    // How far the copying is, 0 to 100.
    int percent() const;
    // Once done: a text for each target file that could not be written.
    const QStringList& failures() const { return m_failures; }

private:
    void copyInto(const QString& target);

    QStringList m_targets;
    std::unique_ptr<TableSnapshotCopy> m_tables;
    QFileInfoList m_otherFiles;  // copied as they are
    qint64 m_unitsPerTarget = 0; // pages of the tables, and of the other files
    std::atomic<qint64> m_unitsDone{0};
    QStringList m_failures;
    std::thread m_thread;
};
