// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/panelayout.h"

#include <cstdint>

namespace picture {

// The picture pane's view arithmetic, in twips as the pane's layout is: a
// picture is shown `scale` times its own size (1: one picture pixel to one
// pixel of the screen), turned by quarter turns clockwise.
constexpr double ZoomStepFactor = 1.25;
constexpr double LargestZoom = 32.0;

struct TwipsSize {
    float width, height;
};

struct PictureView {
    double scale = 1;
    int quarterTurns = 0; // 0..3
};

// The picture's own size after the turn: sideways for an odd number of quarters.
[[nodiscard]] TwipsSize turnedSize(TwipsSize own, int quarterTurns);

// The scales a view may take: from the one that fits the turned picture into
// the pane (its own size when it fits already) up to LargestZoom.
struct ZoomBounds {
    double smallest, largest;
};
[[nodiscard]] ZoomBounds zoomBounds(TwipsSize turned, TwipsSize pane);

// The scale `steps` zoom steps (negative: outwards) from `scale`, kept within the bounds.
[[nodiscard]] double steppedScale(double scale, int steps, ZoomBounds bounds);

// The size the view shows: the turned picture times the scale, never less
// than one pixel of the screen (`pixel` twips) either way.
[[nodiscard]] TwipsSize shownSize(TwipsSize own, const PictureView &view, TwipsSize pixel);

// The scroll value that keeps the point of the picture `anchor` twips from
// the pane's edge under that place when the shown size grows by `ratio`,
// within 0..maximum (nothing to scroll when the maximum is negative).
[[nodiscard]] std::int32_t anchoredScroll(std::int32_t value, double anchor, double ratio, std::int32_t maximum);

// The scroll values after a quarter turn (direction 1 clockwise, -1 the other
// way) that keep the picture's point at the pane's centre there: `before` and
// `after` are the shown sizes, `layout` the scroll bars' layout after the turn.
struct ScrollPosition {
    std::int32_t horizontal, vertical;
};
[[nodiscard]] ScrollPosition turnedScroll(ScrollPosition scroll, TwipsSize before, TwipsSize after, TwipsSize pane,
                                          int direction, const ScrollLayout &layout);

} // namespace picture
