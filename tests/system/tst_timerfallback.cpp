// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window timer when the kernel will not keep its count: no timerfd at
// all, or one that refuses to be armed, disarmed or set to a new interval.
// The timer then ticks on the event loop's own count, and an interval of 0
// still stops it. The kernel's answers are this program's own: its
// timerfd_create and timerfd_settime stand in for the C library's (the
// timer's code is linked into this program), refusing when a test says so.

#include "support/ticks.h"
#include "support/watchdog.h"
#include "system/timer.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// What the stand-ins do: refuse to create a timerfd; refuse every arming
// from the `refuseFromCall`-th on (counting from 1; 0 refuses none).
bool refuseCreate = false;
int refuseFromCall = 0;
int settimeCalls = 0;

void kernelAgrees()
{
    refuseCreate = false;
    refuseFromCall = 0;
    settimeCalls = 0;
}

} // namespace

extern "C" int timerfd_create(int clockid, int flags) noexcept
{
    if (refuseCreate) {
        errno = EMFILE;
        return -1;
    }
    return int(::syscall(SYS_timerfd_create, clockid, flags));
}

extern "C" int timerfd_settime(int fd, int flags, const itimerspec *value, itimerspec *old) noexcept
{
    ++settimeCalls;
    if (refuseFromCall > 0 && settimeCalls >= refuseFromCall) {
        errno = EINVAL;
        return -1;
    }
    return int(::syscall(SYS_timerfd_settime, fd, flags, value, old));
}

class TimerFallbackTest : public QObject {
    Q_OBJECT

    static bool waitForTicks(QSignalSpy &ticks, int count)
    {
        return QTest::qWaitFor([&] { return ticks.count() >= count; }, testing::hangLimitMs(10000));
    }
    // The loop's time for a timer of 1 ms to tick ten times: a probe timer
    // of its own, which the kernel serves meanwhile.
    static bool letTicksPass()
    {
        const int refusing = std::exchange(refuseFromCall, 0);
        const int calls = settimeCalls;
        const bool passed = testing::letTicksPass(10);
        refuseFromCall = refusing;
        settimeCalls = calls;
        return passed;
    }

private slots:
    void init() { kernelAgrees(); }
    void cleanup() { kernelAgrees(); }

    // Refused from the start: the timer ticks, stops at 0, starts again, and
    // a 1 ms interval set again at each tick goes on until it is set to 0.
    void ticksOnTheEventLoopWhenTheKernelKeepsNoCount_data()
    {
        QTest::addColumn<bool>("noTimerfd");
        QTest::newRow("no timerfd to be had") << true;
        QTest::newRow("every arming refused") << false;
    }
    void ticksOnTheEventLoopWhenTheKernelKeepsNoCount()
    {
        QFETCH(bool, noTimerfd);
        refuseCreate = noTimerfd;
        refuseFromCall = 1;
        sys::Timer timer;
        QSignalSpy ticks(&timer, &sys::Timer::timeout);
        timer.setInterval(5);
        QCOMPARE(settimeCalls, noTimerfd ? 0 : 1);
        QVERIFY(timer.isRunning());
        QVERIFY(waitForTicks(ticks, 3));

        timer.setInterval(0);
        QVERIFY(!timer.isRunning());
        // Once refused, the kernel is not asked again.
        QCOMPARE(settimeCalls, noTimerfd ? 0 : 1);
        const qsizetype stoppedAt = ticks.count();
        QVERIFY(letTicksPass());
        QCOMPARE(ticks.count(), stoppedAt);

        int count = 0;
        connect(&timer, &sys::Timer::timeout, this, [&] { timer.setInterval(++count < 20 ? 1 : 0); });
        timer.setInterval(1);
        QTRY_COMPARE_WITH_TIMEOUT(count, 20, testing::hangLimitMs(10000));
        QVERIFY(!timer.isRunning());
        QVERIFY(letTicksPass());
        QCOMPARE(count, 20);
    }

    // Counting on the kernel, then refused at the next setting: the kernel
    // is asked no more, and the event loop's count takes over at once.
    void refusedWhenSetAgain_data()
    {
        QTest::addColumn<int>("next");
        QTest::newRow("stopped") << 0;
        QTest::newRow("from a long interval to a short one") << 5;
    }
    void refusedWhenSetAgain()
    {
        QFETCH(int, next);
        refuseFromCall = 2;
        sys::Timer timer;
        QSignalSpy ticks(&timer, &sys::Timer::timeout);
        timer.setInterval(2);
        QVERIFY(waitForTicks(ticks, 3));
        timer.setInterval(60000);
        QCOMPARE(settimeCalls, 2);
        ticks.clear();

        timer.setInterval(next);
        QCOMPARE(timer.isRunning(), next > 0);
        QCOMPARE(timer.interval(), next);
        if (next > 0) {
            // The refused 60 s count would tick after a minute; this one within milliseconds.
            QVERIFY(waitForTicks(ticks, 3));
            timer.setInterval(0);
            QVERIFY(!timer.isRunning());
            ticks.clear();
        }
        // The kernel's count, refused its new setting, must not tick any more.
        QVERIFY(letTicksPass());
        QCOMPARE(ticks.count(), 0);
        // Nor is the kernel asked again.
        const int asked = settimeCalls;
        timer.setInterval(3);
        QCOMPARE(settimeCalls, asked);
        QVERIFY(waitForTicks(ticks, 2));
    }
};

QTEST_GUILESS_MAIN(TimerFallbackTest)
#include "tst_timerfallback.moc"
