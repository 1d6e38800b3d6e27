#include "runtime/timer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace runtime {

Timer::Timer(QObject *parent) : QObject(parent)
{
#ifdef __linux__
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &Timer::expired);
        return;
    }
#endif
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &Timer::Tick);
}

Timer::~Timer()
{
    notifier_.reset();
#ifdef __linux__
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

void Timer::setInterval(int milliseconds)
{
    interval_ = std::max(0, milliseconds);
    running_ = interval_ > 0;
#ifdef __linux__
    if (fd_ >= 0) {
        const timespec period{interval_ / 1000, long(interval_ % 1000) * 1000000L};
        // Setting it, to zero (which disarms it) or anew, forgets any expiry not yet read.
        const itimerspec spec{period, period};
        timerfd_settime(fd_, 0, &spec, nullptr);
        return;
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
    emit Tick();
#endif
}

} // namespace runtime
