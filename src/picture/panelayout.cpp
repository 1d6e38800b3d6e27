// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/panelayout.h"

#include "system/convert.h"

#include <algorithm>

namespace picture {

// Turns picture and pane sizes in twips into bar positions or a fitted size, keeping no state; the
// caller applies the result to its controls.
ScrollLayout scrollLayout(float iw, float ih, float pw, float ph)
{
    ScrollLayout layout{};
    layout.hLeft = 0;
    layout.hTop = ph;
    layout.hWidth = pw;
    layout.vTop = 0;
    layout.vLeft = pw;
    layout.vHeight = ph;
    layout.hMax = sys::toInt32(double(iw - pw));
    layout.vMax = sys::toInt32(double(ih - ph));
    layout.vVisible = ih > ph;
    layout.hVisible = iw > pw;
    return layout;
}

Fit fitToPane(float iw, float ih, float pw, float ph, float pixelWidth, float pixelHeight)
{
    if (!(iw > pw) && !(ih > ph))
        return {false, iw, ih};
    // For 6000 x 3000 in a pane of 3000 x 2000, 2 exceeds 1.5: the width becomes 3000, the height
    // 1500.
    if (iw / pw > ih / ph) {
        const float width = pw;
        const float height = std::max(ih * (pw / iw), pixelHeight);
        return {true, width, height};
    }
    // Equal ratios come here too.
    const float width = std::max(iw * (ph / ih), pixelWidth);
    const float height = ph;
    return {true, width, height};
}

} // namespace picture
