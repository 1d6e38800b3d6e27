// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/zoomedpicture.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

// The most source pixels converted and scaled at once: a band of a large
// picture shown small is drawn in pieces, never all of it in a second copy.
constexpr qint64 BandPixels = 4 * 1024 * 1024;

// Source pixel coordinates to control pixels: turned about the origin, moved
// back into the first quadrant and stretched to the shown size.
QTransform sourceToControl(QSize source, int quarterTurns, QSizeF shown)
{
    QTransform turn;
    turn.rotate(90.0 * quarterTurns);
    const QRectF turned = turn.mapRect(QRectF(QPointF(0, 0), QSizeF(source)));
    return turn * QTransform::fromTranslate(-turned.left(), -turned.top()) *
           QTransform::fromScale(shown.width() / turned.width(), shown.height() / turned.height());
}

} // namespace

ZoomedPicture::ZoomedPicture(runtime::ImageControl &picture) : picture_(picture) {}

ZoomedPicture::~ZoomedPicture()
{
    forget();
}

void ZoomedPicture::show(int quarterTurns)
{
    quarterTurns_ = quarterTurns;
    picture_.setViewPainter([this](QPainter &painter, const QRect &exposed) { paintExposed(painter, exposed); });
}

void ZoomedPicture::forget()
{
    if (!decoding_)
        return;
    // The worker finishes on its own; its picture is dropped with the watcher.
    decoding_->disconnect(this);
    decoding_->deleteLater();
    decoding_ = nullptr;
    picture_.unsetCursor();
}

void ZoomedPicture::paintExposed(QPainter &painter, const QRect &exposed)
{
    const QImage &source = picture_.decodedPicture();
    if (source.isNull())
        return;
    decodeWholeWhenNeeded(source);
    paint(painter, source, quarterTurns_, QSizeF(picture_.size()), exposed, picture_.devicePixelRatioF());
}

void ZoomedPicture::paint(QPainter &painter, const QImage &source, int quarterTurns, QSizeF shown, const QRect &exposed,
                          qreal ratio)
{
    const QTransform toControl = sourceToControl(source.size(), quarterTurns, shown);
    // The source pixels under the exposed part, a pixel more each way for the smoothing.
    const QRect needed =
        toControl.inverted().mapRect(QRectF(exposed)).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(source.rect());
    if (needed.isEmpty())
        return;
    // Device pixels per source pixel.
    const QRectF unit = toControl.mapRect(QRectF(0, 0, 1, 1));
    const double density = std::max(unit.width(), unit.height()) * ratio;
    painter.save();
    painter.setClipRect(exposed);
    painter.setTransform(toControl, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Sampled straight from the picture where that loses nothing: a picture
    // in a format the painter reads as it is, shown at half its pixels or more.
    const bool direct = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32 ||
                        source.format() == QImage::Format_ARGB32_Premultiplied;
    if (direct && density >= 0.5) {
        painter.drawImage(QRectF(needed), source, QRectF(needed));
        painter.restore();
        return;
    }
    const int rows = int(std::clamp<qint64>(BandPixels / needed.width(), 1, needed.height()));
    for (int top = needed.top(); top <= needed.bottom(); top += rows) {
        const QRect band(needed.left(), top, needed.width(), std::min(rows, needed.bottom() + 1 - top));
        QImage piece = source.copy(band).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (density < 0.5) {
            // Shrunk further, a picture is averaged over its pixels rather than sampled.
            const QSize device(std::max(1, int(std::ceil(band.width() * density))),
                               std::max(1, int(std::ceil(band.height() * density))));
            piece = piece.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawImage(QRectF(band), piece);
    }
    painter.restore();
}

// Zoomed beyond the copy's own pixels the view needs the whole picture.
void ZoomedPicture::decodeWholeWhenNeeded(const QImage &source)
{
    if (decoding_)
        return;
    const runtime::ImageControl::FullPicture full = picture_.pendingFullPicture();
    if (!full)
        return;
    const bool sideways = quarterTurns_ % 2 != 0;
    const double shownAlongWidth = (sideways ? picture_.height() : picture_.width()) * picture_.devicePixelRatioF();
    if (shownAlongWidth <= source.width())
        return;
    decoding_ = new QFutureWatcher<QImage>(this);
    connect(decoding_, &QFutureWatcherBase::finished, this, &ZoomedPicture::finishDecoding);
    picture_.setCursor(Qt::BusyCursor);
    decoding_->setFuture(QtConcurrent::run([full] {
        try {
            return full();
        } catch (...) {
            return QImage();
        }
    }));
}

void ZoomedPicture::finishDecoding()
{
    const QImage whole = decoding_->result();
    decoding_->deleteLater();
    decoding_ = nullptr;
    picture_.unsetCursor();
    picture_.adoptFullPicture(whole);
    emit wholePictureDecoded();
}

} // namespace picture
