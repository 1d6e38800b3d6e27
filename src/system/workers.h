// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace sys {

// The threads that decode pictures (a click's, the slideshow's next one, the
// zoom's whole picture and its halvings): a private pool of a few threads.
// A decode may be stuck in the kernel on a file system that does not answer;
// the program does not wait for it as it ends, which Qt's global pool would
// have it do (QCoreApplication's destructor waits for that pool).
[[nodiscard]] QThreadPool &pictureWorkers();

// Ends the process with `status` at once when a worker is still at work,
// without waiting for it or running the destructors it may still need;
// returns when none is. Called once the event loop has returned.
void leaveWorkersBehind(int status);

// Runs `work` on the picture workers, then `then` with its result on
// `receiver`'s thread. When `receiver` is gone by then, `then` is not called
// and the result is freed as the work ends. `work` must not throw.
template <typename Work, typename Then> void runOnWorker(QObject *receiver, Work work, Then then)
{
    using Result = std::invoke_result_t<Work>;
    auto *watcher = new QFutureWatcher<Result>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        then(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&pictureWorkers(), std::move(work)));
}

} // namespace sys
