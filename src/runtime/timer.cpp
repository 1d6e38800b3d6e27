#include "runtime/timer.h"

#include <algorithm>

namespace runtime {

Timer::Timer(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::Tick);
}

void Timer::setInterval(int milliseconds)
{
    interval_ = std::max(0, milliseconds);
    if (interval_ == 0) {
        timer_.stop();
        return;
    }
    timer_.start(interval_);
}

} // namespace runtime
