// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/jpegdecode.h"
#include "formats/picture.h"

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace formats::png {

// Whether bytes begin with PNG's signature.
[[nodiscard]] bool hasSignature(QByteArrayView head);

// Decodes a PNG file's bytes with libpng, straight into the picture's
// buffer; with `bounds` not empty a picture larger than them is brought down
// to the size that fits as its rows come, never held whole. The file's
// image data is inflated on a thread of its own while libpng undoes the
// rows' filters on this one. Only the chunks that make the pixels are read:
// no text is inflated, an animation shows its default picture.
//
// Throws PictureError: TooLarge for a header declaring more than the limit,
// before anything is allocated; Damaged for data that cannot be decoded.
// nullopt for what this road leaves to Qt's reader, which keeps such
// pictures in formats of their own: an interlaced picture, and, decoded
// whole, a palette, grey with a transparent level or of fewer than 8 bits,
// and 16 bits a sample.
[[nodiscard]] std::optional<FittedPicture> decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace formats::png
