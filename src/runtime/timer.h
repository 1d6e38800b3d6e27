#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace runtime {

// A window timer: ticks every Interval milliseconds; an interval of 0 stops it
// (unlike QTimer, where 0 means "as soon as possible"). Setting the interval
// starts the count afresh. Ticks are delivered on the user-interface thread,
// also inside the nested loop of a modal dialog or message box.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    [[nodiscard]] int Interval() const { return interval_; }
    void setInterval(int milliseconds);
    [[nodiscard]] bool isRunning() const { return timer_.isActive(); }

signals:
    void Tick();

private:
    QTimer timer_;
    int interval_ = 0;
};

} // namespace runtime
