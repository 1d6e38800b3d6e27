// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/svgdocument.h"
#include "system/error.h"
#include "system/files.h"
#include "system/uitext.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace formats {

// The largest picture the program decodes: 16384 x 16384 pixels. A file that
// declares more is refused before anything is allocated.
constexpr qint64 MaxPicturePixels = 16384LL * 16384LL;
constexpr int MaxPictureSide = 65535;
[[nodiscard]] bool exceedsPictureLimit(const QSize &size);

// Why a file gave no picture. NoPicture: its content is no picture this
// program reads (a text, an unknown format), or it cannot be opened at all.
// TooLarge: a picture declaring more than the limit. Damaged: a file that a
// picture format's signature or an accepted header makes a picture, whose
// data cannot be decoded.
enum class PictureFault { NoPicture, TooLarge, Damaged };

// What a refused picture's error says.
inline constexpr sys::UiText InvalidPictureMessage = VESKARIN_UI_TEXT("formats::Picture", "无效的图片");
inline constexpr sys::UiText PictureTooLargeMessage = VESKARIN_UI_TEXT("formats::Picture", "图片太大");

class PictureError : public sys::Error {
public:
    PictureError(PictureFault fault, const QString &message) : sys::Error(message), fault_(fault) {}
    [[nodiscard]] PictureFault fault() const { return fault_; }

private:
    PictureFault fault_;
};

// The fault a failure of the picture loader stands for: NoPicture for any
// failure that is no PictureError.
[[nodiscard]] PictureFault pictureFault(const std::exception &failure);

// Whether a file's first bytes are the signature of a picture format that
// nothing else begins with (JPEG, PNG, GIF, WebP, TIFF, HEIF/AVIF, JPEG XL,
// the RAW kinds of their own, an XML document whose root is <svg>, as the
// XML parser reads the head: a root after a longer prologue is not seen).
// Formats whose readers accept a text's first letters ("BM", "P1") are known
// by their header instead.
[[nodiscard]] bool hasPictureSignature(QByteArrayView head);

// Raises Qt's allocation limit so that pictures up to MaxPicturePixels decode.
void configurePictureLimits();

// Loads a picture file, with its orientation applied: JPEG through
// libjpeg-turbo, HEIC/HEIF and AVIF through libheif, JPEG XL through libjxl,
// SVG through Qt SVG, a camera's RAW file by its embedded preview through
// LibRaw, any other format Qt's image plugins read through them. What the
// file holds decides, never its name. Throws PictureError when the file is no picture, is
// damaged beyond use, or declares a picture larger than the limit.
[[nodiscard]] QImage loadPicture(const QString &path);

// A picture decoded for a place of `bounds` pixels that stretches it to the
// size that fits: when the picture is larger it is decoded straight at a
// reduced size, which is much faster than decoding it whole. A JPEG comes at
// the nearest size its decoder reaches fast (a half, quarter or eighth, or
// whole), which may be larger than the fitted size or up to 2% smaller; other
// formats at the fitted size. `fullSize` is the picture's own size, upright.
// Throws as loadPicture does.
// `identity` is the file's as it was both when it was opened and once it was
// decoded; nothing when it changed meanwhile (the picture may then be a mix
// of two versions) or could not be examined.
struct FittedPicture {
    QImage image;
    QSize fullSize;
    std::optional<sys::FileIdentity> identity = std::nullopt;
};
[[nodiscard]] FittedPicture loadPictureWithin(const QString &path, const QSize &bounds);

// Decodes a picture file for a place of `bounds` pixels (whole when they are
// empty), as loadPictureWithin does; called on the picture workers.
using PictureDecoder = std::function<FittedPicture(const QString &path, const QSize &bounds)>;

// A picture held in a drawing (an SVG's data: picture), checked before Qt's
// readers decode it as a file of the same bytes is: the size it declares, a
// JPEG's scans, the pictures inside an icon and a PNG's compressed text.
// Nothing for bytes no reader takes or that are a drawing themselves. Throws
// PictureError where such a file would be refused.
[[nodiscard]] std::optional<svg::HeldPicture> checkedHeldPicture(QByteArray bytes);

} // namespace formats
