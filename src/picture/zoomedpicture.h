// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/controls.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>

namespace picture {

// Draws the image control's picture zoomed and turned to fill the control's
// size, the exposed part only, so that neither time nor memory grows with
// the zoom. Each paint draws from the smallest ready copy that holds the
// pixels the view shows: the reduced copy a fitted picture was decoded as,
// the whole picture, or a copy of it halved once or more. A copy that the
// view needs and that is not ready (the whole picture, the halvings) is made
// by a worker meanwhile, and the view is drawn again once it is there.
class ZoomedPicture : public QObject {
    Q_OBJECT
public:
    explicit ZoomedPicture(widgets::ImageControl &picture);
    ~ZoomedPicture() override;

    // Has the control draw the view, turned by quarter turns clockwise.
    void show(int quarterTurns);
    // The picture changed: what was made for the old one goes, and what was
    // waiting for its whole picture is not done.
    void forget();
    // The halvings go (the whole picture is let go while another is decoded);
    // they are made again when a view needs them.
    void dropHalvings();
    // Runs `then` once the whole picture is decoded, or could not be (at
    // once when there is nothing to decode): a worker decodes it meanwhile.
    void whenWhole(std::function<void()> then);
    [[nodiscard]] bool isWorking() const { return decoding_ != nullptr || halving_ != nullptr; }

    // Draws `exposed` (control pixels) of `source` turned by quarter turns
    // and stretched to `shown` pixels, on a device of `ratio` pixels to one.
    // Shown at less than half its pixels, a source is averaged (in bands of
    // bounded size), unless `quick` asks for plain sampling.
    static void paint(QPainter &painter, const QImage &source, int quarterTurns, QSizeF shown, const QRect &exposed,
                      qreal ratio, bool quick = false);

private:
    void paintExposed(QPainter &painter, const QRect &exposed);
    void decodeWhole();
    void halveWhole(const QImage &whole);
    void finishDecoding();
    void finishHalving();
    void workFinished();
    widgets::ImageControl &picture_;
    int quarterTurns_ = 0;
    QFutureWatcher<QImage> *decoding_ = nullptr;
    QFutureWatcher<QList<QImage>> *halving_ = nullptr;
    // The whole picture halved, then halved again, ...; made for the
    // picture whose cacheKey() is halvedFrom_.
    QList<QImage> halvings_;
    qint64 halvedFrom_ = 0;
    // The key of the picture the halvings under way are made from.
    qint64 halvingFrom_ = 0;
    QList<std::function<void()>> waitingForWhole_;
};

} // namespace picture
