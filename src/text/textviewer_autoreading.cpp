// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textviewer.h"

#include "system/convert.h"
#include "system/error.h"
#include "widgets/keys.h"

#include <algorithm>
#include <limits>

namespace text {

void TextViewer::setReadingInterval()
{
    state_.intervalTarget = state::IntervalTarget::Reading;
    try {
        context_.registry.showModal(state::WindowId::IntervalDialog);
    } catch (const sys::Error &) {
        // No interval dialog to show: the reading interval stays as it is.
    }
    state_.intervalTarget = state::IntervalTarget::Slideshow;
}

void TextViewer::toggleAutoReading()
{
    std::int32_t &readingSeconds = context_.state.settings.readingSeconds;
    if (state_.autoReading) {
        stopReading();
    } else {
        if (readingSeconds < 1)
            readingSeconds = 2;
        state_.autoReading = true;
        readingTimer.setInterval(readingInterval(readingSeconds));
        autoReadingButton.setText(StopReadingCaption);
    }
    textBox.setFocus();
}

void TextViewer::stopReading()
{
    state_.autoReading = false;
    readingTimer.setInterval(0);
    autoReadingButton.setText(StartReadingCaption);
}

void TextViewer::readOn()
{
    // Keys and page time only while the reader is looking at this window.
    if (state_.activeWithoutPrompt) {
        if (context_.state.settings.readingSeconds <= 40)
            readOneLine();
        else
            countTowardsPage();
    }
    rearmTimer();
}

void TextViewer::readOneLine()
{
    textBox.setFocus();
    widgets::sendKeys(QStringLiteral("{down}"));
}

void TextViewer::countTowardsPage()
{
    // The interval is read back: the first page tick after line mode counts the line interval.
    const std::int64_t counted = std::int64_t{state_.pageMillis} + readingTimer.interval();
    state_.pageMillis =
        static_cast<std::int32_t>(std::min<std::int64_t>(counted, std::numeric_limits<std::int32_t>::max()));
    setWindowTitle(TextViewerTitle + QLatin1Char(' ') + sys::str(state_.pageMillis / 1000.0));
    if (std::int64_t{state_.pageMillis} > std::int64_t{context_.state.settings.readingSeconds} * 1000) {
        textBox.setFocus();
        widgets::sendKeys(QStringLiteral("{pgdn}"));
        state_.pageMillis = 0;
    }
}

void TextViewer::rearmTimer()
{
    readingTimer.setInterval(state_.autoReading ? readingInterval(context_.state.settings.readingSeconds) : 0);
}

} // namespace text
