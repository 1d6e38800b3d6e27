// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/zoomedpicture.h"

#include "system/workers.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace picture {

namespace {

// The most source pixels converted and scaled at once: a band of a large
// picture shown small is drawn in pieces, never all of it in a second copy.
constexpr qint64 BandPixels = 4 * 1024 * 1024;
// Halvings stop at a copy this narrow or low.
constexpr int SmallestHalving = 64;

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

bool paintsAsItIs(const QImage &source)
{
    return source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32 ||
           source.format() == QImage::Format_ARGB32_Premultiplied;
}

// The first halving is made in bands, so that a picture of fewer bits a
// pixel is never converted whole; the others halve the one before.
QImage halved(const QImage &whole)
{
    QImage half(whole.width() / 2, whole.height() / 2, QImage::Format_ARGB32_Premultiplied);
    if (half.isNull())
        return half;
    const int rows = int(std::max<qint64>(2, (BandPixels / whole.width()) & ~qint64(1)));
    for (int top = 0; top < half.height() * 2; top += rows) {
        const int height = std::min(rows, half.height() * 2 - top);
        const QImage band = whole.copy(0, top, half.width() * 2, height)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                .scaled(half.width(), height / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(half.scanLine(top / 2 + y), band.constScanLine(y), size_t(half.bytesPerLine()));
    }
    return half;
}

QList<QImage> halvingsOf(const QImage &whole)
{
    QList<QImage> halvings;
    if (whole.width() / 2 < SmallestHalving || whole.height() / 2 < SmallestHalving)
        return halvings;
    QImage last = halved(whole);
    while (!last.isNull()) {
        halvings.append(last);
        if (last.width() / 2 < SmallestHalving || last.height() / 2 < SmallestHalving)
            break;
        last = last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return halvings;
}

} // namespace

ZoomedPicture::ZoomedPicture(widgets::ImageControl &picture) : picture_(picture)
{
    connect(&picture_, &widgets::ImageControl::wholePictureWanted, this, &ZoomedPicture::decodeWhole);
}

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
    // A worker finishes on its own; what it made is dropped with its watcher.
    if (decoding_) {
        decoding_->disconnect(this);
        decoding_->deleteLater();
        decoding_ = nullptr;
    }
    dropHalvings();
    waitingForWhole_.clear();
    picture_.unsetCursor();
}

void ZoomedPicture::dropHalvings()
{
    if (halving_) {
        halving_->disconnect(this);
        halving_->deleteLater();
        halving_ = nullptr;
    }
    halvings_.clear();
    halvedFrom_ = 0;
    halvingFrom_ = 0;
    if (!isWorking())
        picture_.unsetCursor();
}

void ZoomedPicture::whenWhole(std::function<void()> then)
{
    if (!picture_.pendingFullPicture()) {
        then();
        return;
    }
    waitingForWhole_.append(std::move(then));
    decodeWhole();
}

void ZoomedPicture::paintExposed(QPainter &painter, const QRect &exposed)
{
    const QImage &decoded = picture_.picture();
    const bool whole = !picture_.pendingFullPicture();
    if (decoded.isNull()) {
        // Let go while another picture was decoded: it is decoded again.
        if (!whole)
            decodeWhole();
        return;
    }
    const qreal ratio = picture_.devicePixelRatioF();
    const bool sideways = quarterTurns_ % 2 != 0;
    // The screen's pixels along the picture's own width.
    const double wanted = (sideways ? picture_.height() : picture_.width()) * ratio;
    if (!whole && wanted > decoded.width())
        decodeWhole();
    // The smallest ready copy that holds the pixels shown, else the largest.
    const QImage *source = &decoded;
    if (whole) {
        if (halvedFrom_ != decoded.cacheKey() && wanted * 2 <= decoded.width())
            halveWhole(decoded);
        if (halvedFrom_ == decoded.cacheKey())
            for (const QImage &halving : std::as_const(halvings_))
                if (halving.width() >= wanted)
                    source = &halving;
        const QImage &reduced = picture_.reducedPicture();
        if (!reduced.isNull() && reduced.width() >= wanted && reduced.width() < source->width())
            source = &reduced;
    }
    // Until a copy the view is waiting for is there, a large picture is sampled plainly.
    const bool quick = isWorking() && qint64(source->width()) * source->height() > 4 * BandPixels;
    paint(painter, *source, quarterTurns_, QSizeF(picture_.size()), exposed, ratio, quick);
}

void ZoomedPicture::paint(QPainter &painter, const QImage &source, int quarterTurns, QSizeF shown, const QRect &exposed,
                          qreal ratio, bool quick)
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !quick);
    // Sampled straight from the picture where that loses nothing (a picture
    // in a format the painter reads as it is, shown at half its pixels or
    // more), or plainly while a better copy is made.
    if ((paintsAsItIs(source) && density >= 0.5) || quick) {
        painter.drawImage(QRectF(needed), source, QRectF(needed));
        painter.restore();
        return;
    }
    const int rows = int(std::clamp<qint64>(BandPixels / needed.width(), 1, needed.height()));
    for (int top = needed.top(); top <= needed.bottom(); top += rows) {
        const QRect band(needed.left(), top, needed.width(), std::min(rows, needed.bottom() + 1 - top));
        QImage piece = source.copy(band).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (density < 0.5 && !quick) {
            // Shrunk further, a picture is averaged over its pixels rather than sampled.
            const QSize device(std::max(1, int(std::ceil(band.width() * density))),
                               std::max(1, int(std::ceil(band.height() * density))));
            piece = piece.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawImage(QRectF(band), piece);
    }
    painter.restore();
}

// The worker starts once this paint is done, so that the step shows at once.
void ZoomedPicture::decodeWhole()
{
    if (decoding_)
        return;
    decoding_ = new QFutureWatcher<QImage>(this);
    connect(decoding_, &QFutureWatcherBase::finished, this, &ZoomedPicture::finishDecoding);
    picture_.setCursor(Qt::BusyCursor);
    QMetaObject::invokeMethod(
        decoding_,
        [this, watcher = decoding_, full = picture_.pendingFullPicture()] {
            // A new picture came first: nothing to decode.
            if (decoding_ != watcher)
                return;
            watcher->setFuture(QtConcurrent::run(&sys::pictureWorkers(), [full] {
                try {
                    return full();
                } catch (...) {
                    return QImage();
                }
            }));
        },
        Qt::QueuedConnection);
}

void ZoomedPicture::halveWhole(const QImage &whole)
{
    if (halving_)
        return;
    halving_ = new QFutureWatcher<QList<QImage>>(this);
    halvingFrom_ = whole.cacheKey();
    connect(halving_, &QFutureWatcherBase::finished, this, &ZoomedPicture::finishHalving);
    picture_.setCursor(Qt::BusyCursor);
    QMetaObject::invokeMethod(
        halving_,
        [this, watcher = halving_, whole] {
            if (halving_ != watcher)
                return;
            watcher->setFuture(QtConcurrent::run(&sys::pictureWorkers(), [whole] { return halvingsOf(whole); }));
        },
        Qt::QueuedConnection);
}

void ZoomedPicture::finishDecoding()
{
    const QImage whole = decoding_->result();
    decoding_->deleteLater();
    decoding_ = nullptr;
    picture_.adoptFullPicture(whole);
    workFinished();
    const QList<std::function<void()>> waiting = std::exchange(waitingForWhole_, {});
    for (const std::function<void()> &then : waiting)
        then();
}

void ZoomedPicture::finishHalving()
{
    halvings_ = halving_->result();
    halvedFrom_ = halvingFrom_;
    halving_->deleteLater();
    halving_ = nullptr;
    workFinished();
}

void ZoomedPicture::workFinished()
{
    if (!isWorking())
        picture_.unsetCursor();
    picture_.update();
}

} // namespace picture
