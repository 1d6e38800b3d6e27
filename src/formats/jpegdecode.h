// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <array>
#include <optional>

namespace formats::jpeg {

// Whether bytes begin as every JPEG file does (FF D8 FF).
[[nodiscard]] bool hasSignature(QByteArrayView head);
// Whether bytes begin with the start-of-image marker alone (FF D8): what
// Qt's JPEG reader takes, stray bytes after it included.
[[nodiscard]] bool beginsAsJpeg(QByteArrayView head);

// The work a JPEG stream asks of the decoder: its scans, and the blocks of
// 8 x 8 pixels they go over, each scan counted over all of its components
// at the frame's full size (an upper bound: subsampled colour has fewer).
// Read as libjpeg reads the markers: from the start-of-image marker to the
// end-of-image marker, past stray and fill bytes, each segment skipped by
// its own length, a scan's data up to the next marker. Fed the stream's
// bytes in order, in pieces of any size; it stops at the end of the image,
// at a second start of image, or once the limits are exceeded.
class ScanCount {
public:
    // A decode may go over at most this many scans...
    static constexpr int MaxScans = 100;
    // ...and this many blocks in all: 32 passes over one component of the
    // largest picture.
    static constexpr qint64 MaxBlockPasses = 32 * (MaxPicturePixels / 64);

    void feed(QByteArrayView bytes);
    [[nodiscard]] bool done() const { return state_ == State::Done; }
    [[nodiscard]] int scans() const { return scans_; }
    [[nodiscard]] qint64 blockPasses() const { return blockPasses_; }
    // The size the first frame header declares; empty before one is read.
    [[nodiscard]] QSize frameSize() const { return frame_; }
    [[nodiscard]] bool exceedsLimits() const { return scans_ > MaxScans || blockPasses_ > MaxBlockPasses; }

private:
    enum class State { First, Second, Seek, Marker, LengthHigh, LengthLow, Body, Done };
    void takeMarker(quint8 marker);
    void endSegment();

    State state_ = State::First;
    quint8 marker_ = 0;
    int remaining_ = 0;
    // The first bytes of the segment under way: enough for a frame header's
    // size and a scan header's component count.
    std::array<quint8, 6> head_{};
    int headLength_ = 0;
    QSize frame_;
    int scans_ = 0;
    qint64 blockPasses_ = 0;
};
[[nodiscard]] ScanCount countScans(QByteArrayView jpeg);

// A scale the decoder can apply while it decodes: num / denom.
struct Scale {
    int num = 1;
    int denom = 1;
    friend bool operator==(const Scale &, const Scale &) = default;
};
// One side of a picture decoded at that scale, rounded up as the decoder does.
[[nodiscard]] int scaledSide(int side, Scale scale);
// The smallest of the decoder's fast scales (1/1, 1/2, 1/4, 1/8) whose
// output still covers `needed` in both directions, or falls short of it by
// 2% at most (in the stored picture's own orientation).
[[nodiscard]] Scale coveringScale(const QSize &stored, const QSize &needed);

// Allocates the picture the decoder writes into, every byte zero (how a
// damaged file that stopped the decoder early is recognised).
using PictureBuffer = QImage (*)(const QSize &size, QImage::Format format);

// Decodes a JPEG file's bytes, turned upright as its EXIF orientation says.
// With `bounds` empty the picture is decoded whole; otherwise a picture larger
// than `bounds` is decoded at the scale coveringScale gives for the size that
// fits them, and left at that scale for the place to stretch. Damage the decoder can
// recover from leaves what was decoded. Throws PictureError (TooLarge) for a picture
// declaring more than MaxPicturePixels, before anything is allocated. Returns
// nullopt for what this decoder does not take (CMYK, precisions and codings
// it lacks, damage beyond recovery): Qt's reader is then the one to try.
[[nodiscard]] std::optional<FittedPicture> decode(QByteArrayView jpeg, const QSize &bounds, PictureBuffer buffer);

} // namespace formats::jpeg
