// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cmath>

namespace widgets {

// Designed positions and sizes are twips (1/1440 inch); the screen is pixels.
[[nodiscard]] double twipsPerPixelX();
[[nodiscard]] double twipsPerPixelY();
[[nodiscard]] int twipsToPixelsX(double twips);
[[nodiscard]] int twipsToPixelsY(double twips);
[[nodiscard]] float pixelsToTwipsX(int pixels);
[[nodiscard]] float pixelsToTwipsY(int pixels);

// A widget placed in twips. The twips are kept exactly as set (single
// precision, as the windows compute them) and applied to the widget in pixels.
template <class Base> class Control : public Base {
public:
    using Base::Base;

    [[nodiscard]] float leftTwips() const { return left_; }
    [[nodiscard]] float topTwips() const { return top_; }
    [[nodiscard]] float widthTwips() const { return width_; }
    [[nodiscard]] float heightTwips() const { return height_; }
    void setLeftTwips(float v)
    {
        left_ = v;
        applyTwips();
    }
    void setTopTwips(float v)
    {
        top_ = v;
        applyTwips();
    }
    void setWidthTwips(float v)
    {
        width_ = v;
        applyTwips();
    }
    void setHeightTwips(float v)
    {
        height_ = v;
        applyTwips();
    }
    void setTwips(float left, float top, float width, float height)
    {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        applyTwips();
    }

protected:
    virtual void applyTwips()
    {
        const int x = twipsToPixelsX(left_);
        const int y = twipsToPixelsY(top_);
        const int w = std::max(0, twipsToPixelsX(width_));
        const int h = std::max(0, twipsToPixelsY(height_));
        this->setGeometry(x, y, w, h);
    }

private:
    float left_ = 0;
    float top_ = 0;
    float width_ = 0;
    float height_ = 0;
};

} // namespace widgets
