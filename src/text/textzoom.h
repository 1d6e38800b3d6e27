// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QEvent;

namespace text {

class TextControl;

// The size the text box's text is designed in, in points.
constexpr double DesignedTextPoints = 12;

// The text size `steps` steps larger (or, negative, smaller) than `points`,
// along the sizes readers know from their editors, from 6 to 72 points.
[[nodiscard]] double zoomedTextPoints(double points, int steps);

// Makes the text box's text larger and smaller for as long as the program
// runs: Ctrl + the wheel over the text, and the viewer's keys. Only the
// font changes: the text, the edit count and the layout of the window stay.
class TextZoom : public QObject {
    Q_OBJECT
public:
    // `points` is where the size is kept while the program runs.
    TextZoom(TextControl &textBox, double &points);

    // Shows the text in the size kept.
    void applyKeptSize();
    void zoom(int steps);
    void reset();
    [[nodiscard]] double points() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPoints(double points);

    TextControl &textBox_;
    double &keptPoints_;
    // A high-resolution wheel turns in parts of a notch (120).
    int wheelTurned_ = 0;
};

} // namespace text
