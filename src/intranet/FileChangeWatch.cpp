/*
 * Tells whether any of the named files in one directory changed since the last question by
 * draining a non-blocking inotify descriptor that the constructor opens and watches. changed()
 * reads every pending event. When the directory is deleted or moved, or its watch is dropped,
 * m_watching goes false, so the next question answers yes and adds the watch again. Without a
 * descriptor, every question answers yes.
 */
#include "FileChangeWatch.h"
#include "IntranetLog.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

FileChangeWatch::FileChangeWatch(const QString& directory, const QStringList& fileNames)
    : m_directory(directory), m_fileNames(fileNames)
{
    // IN_NONBLOCK lets changed() stop at EAGAIN once the queue is empty instead of waiting for the
    // next event.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0 && watchDirectory())
        return;
    qCWarning(lcIntranet) << "Changes to" << directory
                          << "cannot be watched:" << std::strerror(errno)
                          << "- the files are checked on every request";
}

bool FileChangeWatch::watchDirectory()
{
    const uint32_t events = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                            IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    m_watching = inotify_add_watch(m_fd, QFile::encodeName(m_directory).constData(), events) >= 0;
    return m_watching;
}

FileChangeWatch::~FileChangeWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool FileChangeWatch::changed()
{
    if (m_fd < 0)
        return true;
    // While nothing was watched, anything may have changed.
    bool changed = !m_watching;
    if (changed)
        watchDirectory();
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return changed || (length < 0 && errno != EAGAIN && errno != EINTR);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header followed by len bytes of name, so the next record
            // starts that far on.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // Whatever stands at the path from now on is watched from the next question.
                if (event->mask & IN_MOVE_SELF)
                    inotify_rm_watch(m_fd, event->wd);
                m_watching = false;
                changed = true;
                continue;
            }
            // A queue overflow drops events, so nothing can be ruled out.
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (event->len > 0 && m_fileNames.contains(QFile::decodeName(event->name)))
                changed = true;
        }
    }
}
