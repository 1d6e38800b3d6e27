#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

namespace runtime::jpeg {

// Whether bytes begin as every JPEG file does (FF D8 FF).
[[nodiscard]] bool hasSignature(QByteArrayView head);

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

struct Decoded {
    QImage image;
    QSize fullSize; // the whole picture's size, upright
};

// Decodes a JPEG file's bytes, turned upright as its EXIF orientation says.
// With `bounds` empty the picture is decoded whole; otherwise a picture larger
// than `bounds` is decoded at the scale coveringScale gives for the size that
// fits them, and left at that scale for the place to stretch. Damage the decoder can
// recover from leaves what was decoded. Throws PictureError (TooLarge) for a picture
// declaring more than MaxPicturePixels, before anything is allocated. Returns
// nullopt for what this decoder does not take (CMYK, precisions and codings
// it lacks, damage beyond recovery): Qt's reader is then the one to try.
[[nodiscard]] std::optional<Decoded> decode(QByteArrayView jpeg, const QSize &bounds, PictureBuffer buffer);

} // namespace runtime::jpeg
