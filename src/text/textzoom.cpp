// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textzoom.h"

#include "text/textcontrol.h"
#include "widgets/fonts.h"

#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <iterator>

namespace text {

namespace {

// Steps the text box's font through a fixed list of sizes, kept ascending for the binary search.
// Ctrl + wheel turns and direct calls both end in setPoints, which writes the size to the caller's
// variable, then to the font if it differs. The next step starts from the font's own size.
constexpr std::array<double, 21> TextSizes{6,  7,  8,  9,  10, 11, 12, 14, 16, 18, 20,
                                           22, 24, 28, 32, 36, 40, 48, 56, 64, 72};
constexpr int WheelNotch = 120;

} // namespace

double zoomedTextPoints(double points, int steps)
{
    // A size between two of the list counts as the smaller one going up and the larger one going down.
    auto at = std::lower_bound(TextSizes.begin(), TextSizes.end(), points);
    qsizetype index = at - TextSizes.begin();
    // For 13 the search finds 14 at index 7; going up, it counts as 12 at index 6, so one step
    // gives 14, not 16.
    if (steps > 0 && at != TextSizes.end() && *at > points)
        --index;
    if (steps < 0 && at == TextSizes.end())
        index = qsizetype(TextSizes.size());
    const qsizetype zoomed = std::clamp<qsizetype>(index + steps, 0, qsizetype(TextSizes.size()) - 1);
    return TextSizes[std::size_t(zoomed)];
}

// `points` is held by reference, so the caller's variable must outlive this object.
TextZoom::TextZoom(TextControl &textBox, double &points) : textBox_(textBox), keptPoints_(points)
{
    textBox_.viewport()->installEventFilter(this);
}

void TextZoom::applyKeptSize()
{
    setPoints(keptPoints_);
}

void TextZoom::zoom(int steps)
{
    setPoints(zoomedTextPoints(points(), steps));
}

void TextZoom::reset()
{
    setPoints(DesignedTextPoints);
}

double TextZoom::points() const
{
    return textBox_.font().pointSizeF();
}

void TextZoom::setPoints(double points)
{
    keptPoints_ = points;
    if (points != this->points())
        textBox_.setFont(widgets::songti(points));
}

bool TextZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) {
        // A part-turn made with Ctrl doesn't carry over past plain scrolling.
        wheelTurned_ = 0;
        return false;
    }
    wheelTurned_ += wheel->angleDelta().y();
    const int notches = wheelTurned_ / WheelNotch;
    // The remainder stays, sign included: three turns of 50 zoom one step and leave 30.
    wheelTurned_ -= notches * WheelNotch;
    if (notches != 0)
        zoom(notches);
    wheel->accept();
    return true;
}

} // namespace text
