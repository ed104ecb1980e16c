#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent>
#include <utility>

// Runs `work` on a thread of its own while this thread's windows keep repainting. A busy
// dialog with `text`, modal to `parent`'s window, shows when the work lasts; the user's input
// waits meanwhile. Answers what `work` answered. `work` must not touch widgets.
template <typename Work> auto RunWhileBusy(QWidget* parent, const QString& text, Work work)
{
    using Result = decltype(work());
    QFutureWatcher<Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QProgressDialog busy(text, QString(), 0, 0, parent);
    busy.setObjectName(QStringLiteral("BusyWork"));
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(400);
    busy.setValue(0);
    watcher.setFuture(QtConcurrent::run(std::move(work)));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.future().takeResult();
}
