// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures are decoded on workers: what a test does after a click, a
// slideshow step or a copy waits for the worker's result first.

#include "app/mainwindow.h"
#include "picture/picturepane.h"
#include "support/watchdog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <exception>
#include <memory>
#include <stdexcept>

namespace testing {

// How long a decode may take before the test calls it hung.
constexpr int DecodeWatchdogMs = hangLimitMs(60000);

// Runs the event loop until `done` holds, woken by the events that come (a
// worker's result is one), not by polling; false when the watchdog ran out.
template <typename Condition> [[nodiscard]] bool waitUntil(Condition done, int watchdogMs = DecodeWatchdogMs)
{
    const QDeadlineTimer deadline(watchdogMs);
    // Wakes the loop now and then, should no event come at all.
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Opens a picture file in the pane as a click does and waits for the
// result: throws what failed, as the loading rule reports it.
inline void showPictureFile(picture::PicturePane &pane, const QString &path)
{
    struct Outcome {
        bool done = false;
        std::exception_ptr failure;
    };
    const auto outcome = std::make_shared<Outcome>();
    pane.loadPictureFile(path, [outcome](const std::exception_ptr &failure) {
        outcome->failure = failure;
        outcome->done = true;
    });
    if (!waitUntil([&] { return outcome->done; }, DecodeWatchdogMs))
        throw std::runtime_error("the picture was not decoded");
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
}

// Waits until the main window decodes no picture any more (a click's, a
// slideshow step's): what it does with the picture is done then.
[[nodiscard]] inline bool decodesDone(const app::MainWindow &form)
{
    return waitUntil([&] { return !form.isDecoding(); }, DecodeWatchdogMs);
}

// A slideshow step as the timer's tick takes it, and its switch as a click
// on it takes it, each with the picture it decodes shown or passed over.
[[nodiscard]] inline bool stepSlideshow(app::MainWindow &form)
{
    form.showNextSlide();
    return decodesDone(form);
}
[[nodiscard]] inline bool toggleSlideshow(app::MainWindow &form)
{
    form.toggleSlideshow();
    return decodesDone(form);
}

// Waits until the pane has its whole picture, or gave up on it (a copy's or
// a full-screen view's wait, the zoom's decode and halvings).
[[nodiscard]] inline bool viewWorkDone(picture::PicturePane &pane)
{
    return waitUntil([&] { return !pane.isPreparingView(); }, DecodeWatchdogMs);
}

// Has the pane's picture decoded whole, as a copy or the full-screen view
// does, and waits for it; false when it never came.
[[nodiscard]] inline bool decodeWhole(picture::PicturePane &pane)
{
    const auto done = std::make_shared<bool>(false);
    pane.whenWholePicture([done] { *done = true; });
    return waitUntil([&] { return *done; }, DecodeWatchdogMs);
}

} // namespace testing
