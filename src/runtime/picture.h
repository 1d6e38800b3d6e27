#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace runtime {

// The largest picture the program decodes: 16384 x 16384 pixels. A file that
// declares more is refused before anything is allocated.
constexpr qint64 MaxPicturePixels = 16384LL * 16384LL;
constexpr int MaxPictureSide = 65535;

// Raises Qt's allocation limit so that pictures up to MaxPicturePixels decode.
void configurePictureLimits();

// Loads a picture file in any format Qt's image plugins read, with its EXIF
// orientation applied. Throws Error when the file is no picture, is damaged
// beyond use, or declares a picture larger than the limit.
[[nodiscard]] QImage loadPicture(const QString &path);

// A picture decoded for a place of `bounds` pixels that stretches it to the
// size that fits: when the picture is larger it is decoded straight at a
// reduced size, which is much faster than decoding it whole. A JPEG comes at
// the nearest size its decoder reaches fast (a half, quarter or eighth, or
// whole), which may be larger than the fitted size or up to 2% smaller; other
// formats at the fitted size. `fullSize` is the picture's own size, upright.
// Throws as loadPicture does.
struct FittedPicture {
    QImage image;
    QSize fullSize;
};
[[nodiscard]] FittedPicture loadPictureWithin(const QString &path, const QSize &bounds);

} // namespace runtime
