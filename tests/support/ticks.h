// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Waiting for a stretch of the event loop that is sure to have passed, so
// that a test can assert that something did not happen in it: a timer of its
// own ticks so many times, each in a pass of the loop of its own. A bare
// sleep would assert nothing about the loop having run.

#include "support/watchdog.h"
#include "system/timer.h"

#include <QTest>

namespace testing {

// True once a fresh timer of `intervalMs` has ticked `count` times.
[[nodiscard]] inline bool letTicksPass(int count, int intervalMs = 1)
{
    sys::Timer probe;
    int ticks = 0;
    QObject::connect(&probe, &sys::Timer::timeout, &probe, [&ticks] { ++ticks; });
    probe.setInterval(intervalMs);
    return QTest::qWaitFor([&ticks, count] { return ticks >= count; }, hangLimitMs(20000));
}

} // namespace testing
