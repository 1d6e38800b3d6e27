// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/controls.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>

namespace picture {

// Draws the image control's picture zoomed and turned to fill the control's
// size, the exposed part only, so that neither time nor memory grows with
// the zoom. A picture of which only a reduced copy was decoded is drawn from
// that copy until the whole picture, decoded by a worker once the view needs
// more pixels than the copy holds, takes its place.
class ZoomedPicture : public QObject {
    Q_OBJECT
public:
    explicit ZoomedPicture(runtime::ImageControl &picture);
    ~ZoomedPicture() override;

    // Has the control draw the view, turned by quarter turns clockwise.
    void show(int quarterTurns);
    // The picture changed: a decode still running is for the old one.
    void forget();
    [[nodiscard]] bool isDecodingWhole() const { return decoding_ != nullptr; }

    // Draws `exposed` (control pixels) of a picture turned by quarter turns
    // and stretched to `shown` pixels, on a device of `ratio` pixels to one.
    static void paint(QPainter &painter, const QImage &source, int quarterTurns, QSizeF shown, const QRect &exposed,
                      qreal ratio);

signals:
    void wholePictureDecoded();

private:
    void paintExposed(QPainter &painter, const QRect &exposed);
    void decodeWholeWhenNeeded(const QImage &source);
    void finishDecoding();
    runtime::ImageControl &picture_;
    int quarterTurns_ = 0;
    QFutureWatcher<QImage> *decoding_ = nullptr;
};

} // namespace picture
