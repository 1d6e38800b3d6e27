// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/timer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace sys {

Timer::Timer(QObject *parent) : QObject(parent)
{
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &Timer::timeout);
#ifdef __linux__
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &Timer::expired);
    }
#endif
}

Timer::~Timer()
{
    dropKernelCount();
}

// From here on the event loop's own timer keeps the count.
void Timer::dropKernelCount()
{
    notifier_.reset();
#ifdef __linux__
    if (fd_ >= 0)
        ::close(fd_);
#endif
    fd_ = -1;
}

void Timer::setInterval(int milliseconds)
{
    interval_ = std::max(0, milliseconds);
    running_ = interval_ > 0;
#ifdef __linux__
    if (fd_ >= 0) {
        // Arming the kernel's count anew, or disarming it with a zero period,
        // also forgets an expiry the loop has not read yet. Should the kernel
        // refuse, the timer goes on with the event loop's count rather than
        // stop ticking without a word.
        const timespec period{interval_ / 1000, long(interval_ % 1000) * 1000000L};
        const itimerspec spec{period, period};
        if (timerfd_settime(fd_, 0, &spec, nullptr) == 0)
            return;
        dropKernelCount();
    }
#endif
    if (running_)
        fallback_.start(interval_);
    else
        fallback_.stop();
}

void Timer::expired()
{
#ifdef __linux__
    // The loop may report the descriptor readable after the interval was set
    // again in the same pass: only an expiry still there is a tick.
    std::uint64_t expiries = 0;
    if (::read(fd_, &expiries, sizeof expiries) != sizeof expiries || expiries == 0)
        return;
    emit timeout();
#endif
}

} // namespace sys
