// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/zoom.h"

#include "system/convert.h"

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

std::int32_t withinBar(double value, std::int32_t maximum)
{
    return sys::toInt32(std::clamp(value, 0.0, double(std::max<std::int32_t>(0, maximum))));
}

} // namespace

TwipsSize turnedSize(TwipsSize own, int quarterTurns)
{
    if (quarterTurns % 2 != 0)
        return {own.height, own.width};
    return own;
}

ZoomBounds zoomBounds(TwipsSize turned, TwipsSize pane)
{
    if (!(turned.width > pane.width) && !(turned.height > pane.height))
        return {1.0, LargestZoom};
    const double fits = std::min(double(pane.width) / turned.width, double(pane.height) / turned.height);
    return {fits, LargestZoom};
}

double steppedScale(double scale, int steps, ZoomBounds bounds)
{
    return std::clamp(scale * std::pow(ZoomStepFactor, steps), bounds.smallest, bounds.largest);
}

TwipsSize shownSize(TwipsSize own, const PictureView &view, TwipsSize pixel)
{
    const TwipsSize turned = turnedSize(own, view.quarterTurns);
    return {std::max(float(turned.width * view.scale), pixel.width),
            std::max(float(turned.height * view.scale), pixel.height)};
}

std::int32_t anchoredScroll(std::int32_t value, double anchor, double ratio, std::int32_t maximum)
{
    return withinBar((value + anchor) * ratio - anchor, maximum);
}

ScrollPosition turnedScroll(ScrollPosition scroll, TwipsSize before, TwipsSize after, TwipsSize pane, int direction,
                            const ScrollLayout &layout)
{
    // The centre's place as a part of the shown picture's width and height.
    const double across = (scroll.horizontal + pane.width / 2.0) / before.width;
    const double down = (scroll.vertical + pane.height / 2.0) / before.height;
    // Turned clockwise, what was at the left edge comes to the top and what
    // was at the top to the right edge.
    const double newAcross = direction > 0 ? 1.0 - down : down;
    const double newDown = direction > 0 ? across : 1.0 - across;
    return {withinBar(newAcross * after.width - pane.width / 2.0, layout.hMax),
            withinBar(newDown * after.height - pane.height / 2.0, layout.vMax)};
}

} // namespace picture
