// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textviewer.h"

#include <limits>

namespace text {

// With a width of 10000 and five buttons of 1000, command1 starts at 4500 - 2500 + 200 = 2200 and
// the next button at 2200 + 1000 + 50 = 3250.
ViewerLayout viewerLayout(float outerWidth, float outerHeight, float textWidth, float textHeight,
                          const ButtonWidths &widths)
{
    ViewerLayout layout{};
    layout.text = {20.0f, 0.0f};
    // Both limits are exclusive: a height of 1500 keeps the height passed in, while 1501 gives
    // 501.
    layout.textHeight = outerHeight > 1500.0f ? outerHeight - 1000.0f : textHeight;
    layout.textWidth = outerWidth > 500.0f ? outerWidth - 150.0f : textWidth;

    const float rowTop = layout.textHeight + 100.0f;
    const float rowWidth = widths.w2 + widths.w1 + widths.w4 + widths.w5 + widths.w6;
    layout.command1 = {(outerWidth - widths.w1) / 2.0f - rowWidth / 2.0f + 200.0f, rowTop};
    layout.command4 = {layout.command1.left + widths.w1 + 50.0f, rowTop};
    layout.command5 = {layout.command4.left + widths.w4 + 50.0f, rowTop};
    layout.command6 = {layout.command5.left + widths.w5 + 50.0f, rowTop};
    layout.command2 = {layout.command6.left + widths.w6 + 50.0f, rowTop};
    return layout;
}

std::int32_t readingInterval(std::int32_t readingSeconds)
{
    // The tick stays at 2000 because countTowardsPage adds up ticks until the page time is over;
    // 40 itself is still line mode and gives 40000.
    if (readingSeconds > 40)
        return 2000;
    if (readingSeconds < 1)
        return 0;
    return readingSeconds * 1000;
}

int nextEditCount(int editCount)
{
    constexpr int Limit = 32767;
    return editCount < Limit ? editCount + 1 : editCount;
}

} // namespace text
