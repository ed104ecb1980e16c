#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

// Tells whether any of some files in one directory was written, created, replaced or removed
// since it was last asked, through inotify, so that asking costs one system call. Safe to ask
// from several threads; each change is told to one of them. Without inotify every question
// answers yes, and so does every question while the directory itself is gone (moved aside or
// removed) until it is back.
class FileChangeWatch {
public:
    FileChangeWatch(const QString& directory, const QStringList& fileNames);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    bool changed();

private:
    bool watchDirectory();

    QString m_directory;
    QStringList m_fileNames;
    int m_fd = -1;
    std::atomic<bool> m_watching{false};
};
