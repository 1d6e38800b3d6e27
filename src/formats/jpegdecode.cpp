// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/jpegdecode.h"

#include "formats/jpegexif.h"
#include "formats/picture.h"
#include "formats/picturefit.h"
#include "system/error.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace formats::jpeg {

namespace {

struct Decompressor {
    tjhandle handle = tjInitDecompress();
    Decompressor() = default;
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;
    ~Decompressor()
    {
        if (handle)
            tjDestroy(handle);
    }
};

struct Header {
    QSize size;
    int colorspace = -1;
};

// The stored size and colour space, or nullopt when the decoder cannot read
// the headers. A warning (stray bytes between markers) still leaves a usable
// header; a failure leaves the size unset.
std::optional<Header> readHeader(const Decompressor &d, const unsigned char *data, unsigned long size)
{
    int width = 0, height = 0, subsampling = -1, colorspace = -1;
    const int result = tjDecompressHeader3(d.handle, data, size, &width, &height, &subsampling, &colorspace);
    if (result != 0 && tjGetErrorCode(d.handle) != TJERR_WARNING)
        return std::nullopt;
    if (width < 1 || height < 1 || subsampling < 0 || colorspace < 0)
        return std::nullopt;
    return Header{QSize(width, height), colorspace};
}

enum class Run { Clean, Warned, Failed };

Run decompressInto(const Decompressor &d, const unsigned char *data, unsigned long size, QImage &image)
{
    const bool gray = image.format() == QImage::Format_Grayscale8;
    const int pixelFormat = gray ? TJPF_GRAY : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB);
    // The library's own bound on scans stands behind the count taken before
    // any decode.
    if (tjDecompress2(d.handle, data, size, image.bits(), image.width(), int(image.bytesPerLine()), image.height(),
                      pixelFormat, TJFLAG_LIMITSCANS) == 0)
        return Run::Clean;
    return tjGetErrorCode(d.handle) == TJERR_WARNING ? Run::Warned : Run::Failed;
}

// Whether the decoder wrote the picture's last row, and so every row: after
// a warning, a failure that stopped it is reported as the warning too. The
// buffer starts at zero, and the decoder writes every RGB32 pixel opaque. A
// grayscale row may be zero as decoded, so a zero last row is told apart by
// decoding again over a last row of 0xFF: decoding gives the same rows each
// time, and a row not reached stays as it was.
bool reachedLastRow(const Decompressor &d, const unsigned char *data, unsigned long size, QImage &image)
{
    const int last = image.height() - 1;
    if (image.format() == QImage::Format_RGB32)
        return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(last))[0]) == 0xFF;
    uchar *row = image.scanLine(last);
    const auto zero = [&] { return std::all_of(row, row + image.width(), [](uchar v) { return v == 0; }); };
    if (!zero())
        return true;
    std::fill_n(row, image.width(), uchar(0xFF));
    (void)decompressInto(d, data, size, image);
    return zero();
}

// A decoded side at most 2% short of the side shown: the stretch that makes
// up for it cannot be seen, and a 6000-pixel photo in a full-HD pane (1519
// pixels wide where a quarter gives 1500) then decodes at a quarter, not a half.
bool nearlyCovers(int side, int needed)
{
    return qint64(side) * 50 >= qint64(needed) * 49;
}

} // namespace

bool hasSignature(QByteArrayView head)
{
    return beginsAsJpeg(head) && head.size() >= 3 && quint8(head[2]) == 0xFF;
}

bool beginsAsJpeg(QByteArrayView head)
{
    return head.size() >= 2 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xD8;
}

namespace {

bool isFrameHeader(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

constexpr quint8 StartOfScan = 0xDA;

} // namespace

void ScanCount::feed(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const quint8 *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size && state_ != State::Done) {
        switch (state_) {
        case State::First:
            state_ = data[at++] == 0xFF ? State::Second : State::Done;
            break;
        case State::Second:
            state_ = data[at++] == 0xD8 ? State::Seek : State::Done;
            break;
        case State::Seek: {
            // Stray bytes between segments and a scan's data alike end at
            // the next 0xFF.
            const void *found = std::memchr(data + at, 0xFF, size_t(size - at));
            if (!found) {
                at = size;
                break;
            }
            at = static_cast<const quint8 *>(found) - data + 1;
            state_ = State::Marker;
            break;
        }
        case State::Marker:
            takeMarker(data[at++]);
            break;
        case State::LengthHigh:
            remaining_ = data[at++] << 8;
            state_ = State::LengthLow;
            break;
        case State::LengthLow:
            // A length below 2 skips nothing, as libjpeg skips it.
            remaining_ = std::max(0, (remaining_ | data[at++]) - 2);
            headLength_ = 0;
            state_ = State::Body;
            if (remaining_ == 0)
                endSegment();
            break;
        case State::Body: {
            const qsizetype taken = std::min<qsizetype>(remaining_, size - at);
            for (qsizetype i = 0; i < taken && headLength_ < int(head_.size()); ++i)
                head_[size_t(headLength_++)] = data[at + i];
            at += taken;
            remaining_ -= int(taken);
            if (remaining_ == 0)
                endSegment();
            break;
        }
        case State::Done:
            break;
        }
    }
}

void ScanCount::takeMarker(quint8 marker)
{
    if (marker == 0xFF) // fill byte: the marker follows
        return;
    // 0x00 is a stuffed data byte; restart markers and TEM stand alone.
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        state_ = State::Seek;
        return;
    }
    // The end of the image, or a second start of one, which libjpeg refuses.
    if (marker == 0xD8 || marker == 0xD9) {
        state_ = State::Done;
        return;
    }
    marker_ = marker;
    state_ = State::LengthHigh;
}

void ScanCount::endSegment()
{
    state_ = State::Seek;
    if (isFrameHeader(marker_) && frame_.isEmpty() && headLength_ >= 5) {
        // Precision, then height and width.
        frame_ = QSize((head_[3] << 8) | head_[4], (head_[1] << 8) | head_[2]);
        return;
    }
    if (marker_ != StartOfScan)
        return;
    ++scans_;
    const qint64 blocks = frame_.isEmpty() ? 0 : qint64((frame_.width() + 7) / 8) * ((frame_.height() + 7) / 8);
    blockPasses_ += (headLength_ >= 1 ? head_[0] : 0) * blocks;
    if (exceedsLimits())
        state_ = State::Done;
}

ScanCount countScans(QByteArrayView jpeg)
{
    ScanCount count;
    count.feed(jpeg);
    return count;
}

int scaledSide(int side, Scale scale)
{
    return int((qint64(side) * scale.num + scale.denom - 1) / scale.denom);
}

Scale coveringScale(const QSize &stored, const QSize &needed)
{
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    Scale best;
    for (int i = 0; factors && i < count; ++i) {
        const Scale scale{factors[i].num, factors[i].denom};
        // Only 1/2, 1/4 and 1/8 have the library's SIMD IDCT; the others
        // (3/8, 3/4, ...) decode slower than the whole picture does.
        if (scale.num != 1 || (scale.denom != 2 && scale.denom != 4 && scale.denom != 8) || scale.denom <= best.denom)
            continue;
        if (nearlyCovers(scaledSide(stored.width(), scale), needed.width()) &&
            nearlyCovers(scaledSide(stored.height(), scale), needed.height()))
            best = scale;
    }
    return best;
}

std::optional<FittedPicture> decode(QByteArrayView jpeg, const QSize &bounds, PictureBuffer buffer)
{
    const Decompressor d;
    if (!d.handle || jpeg.isEmpty())
        return std::nullopt;
    const auto *data = reinterpret_cast<const unsigned char *>(jpeg.data());
    const auto size = static_cast<unsigned long>(jpeg.size());
    const std::optional<Header> header = readHeader(d, data, size);
    if (!header || header->colorspace == TJCS_CMYK || header->colorspace == TJCS_YCCK)
        return std::nullopt;
    refuseOversized(header->size);

    const QImageIOHandler::Transformations transformation = orientationTransformation(exifOrientation(jpeg));
    const bool sideways = transformation.testFlag(QImageIOHandler::TransformationRotate90);
    const QSize stored = header->size;
    const QSize uprightSize = sideways ? stored.transposed() : stored;
    const QSize shown = fittedSize(uprightSize, bounds);
    const Scale scale = shown == uprightSize ? Scale{} : coveringScale(stored, sideways ? shown.transposed() : shown);
    const QSize output(scaledSide(stored.width(), scale), scaledSide(stored.height(), scale));

    QImage image = buffer(output, header->colorspace == TJCS_GRAY ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // Damage the decoder recovers from (a cut file, corrupt data) leaves
    // what was decoded to be shown, as Qt's reader shows it; a failure goes
    // to Qt's reader.
    const Run run = decompressInto(d, data, size, image);
    if (run == Run::Failed || (run == Run::Warned && !reachedLastRow(d, data, size, image)))
        return std::nullopt;

    return FittedPicture{upright(std::move(image), transformation), uprightSize};
}

} // namespace formats::jpeg
