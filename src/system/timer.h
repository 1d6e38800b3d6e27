// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace sys {

// A window timer: ticks every Interval milliseconds; an interval of 0 stops it
// (unlike QTimer, where 0 means "as soon as possible"). Setting the interval
// starts the count afresh. Ticks are delivered on the user-interface thread,
// also inside the nested loop of a modal dialog or message box.
//
// The count is kept by the kernel (a timerfd) where there is one: the event
// loop's own timers wake in whole milliseconds, so that whatever the window
// does after setting a 1 ms interval (a repaint, say) would be added to it.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    [[nodiscard]] int interval() const { return interval_; }
    void setInterval(int milliseconds);
    [[nodiscard]] bool isRunning() const { return running_; }

signals:
    void timeout();

private:
    void expired();
    void dropKernelCount();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
    int interval_ = 0;
    bool running_ = false;
};

} // namespace sys
