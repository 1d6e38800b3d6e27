// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace picture {

// The scroll bars' layout for a picture of iw x ih twips in a pane of pw x ph
// twips: bars along the pane's bottom and right edges, their maxima the
// picture's overhang in whole twips (negative when the picture is smaller),
// each shown only when the picture is strictly larger in its direction.
struct ScrollLayout {
    float hLeft, hTop, hWidth;
    float vTop, vLeft, vHeight;
    std::int32_t hMax, vMax;
    bool vVisible, hVisible;
};
// Throws sys::Error when an overhang does not fit 32 bits.
[[nodiscard]] ScrollLayout scrollLayout(float iw, float ih, float pw, float ph);

// Fitting a picture of iw x ih twips into a pane of pw x ph: only a picture
// larger than the pane in some direction changes; it is shrunk with its
// proportions kept, the width limiting when its ratio is strictly the larger.
// Neither fitted side is shorter than one pixel of the screen (pixelWidth and
// pixelHeight twips), so that a picture one pixel wide and 65535 high is
// still drawn.
struct Fit {
    bool changes;
    float width, height;
};
[[nodiscard]] Fit fitToPane(float iw, float ih, float pw, float ph, float pixelWidth, float pixelHeight);

} // namespace picture
