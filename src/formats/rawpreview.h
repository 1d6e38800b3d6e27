// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/jpegdecode.h"
#include "formats/picture.h"

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace formats::raw {

// Whether a file's first bytes may be a camera's RAW file: TIFF-based ones
// (DNG, CR2, NEF, ARW, ...), which plain TIFF pictures share, and the kinds
// nothing else begins with (ORF, RW2, RAF, CR3).
[[nodiscard]] bool mayBeRaw(QByteArrayView head);
// Whether those bytes are of a RAW kind that no plain TIFF picture shares.
[[nodiscard]] bool hasOwnSignature(QByteArrayView head);

// The picture of a RAW file's bytes: the largest preview the camera put in
// it, turned as the file says the camera was held and decoded by the JPEG
// path (at reduced size when fitting into non-empty `bounds`); without a
// usable preview, the raw data developed at half size. nullopt when LibRaw
// does not take the file for a RAW file at all (a plain TIFF picture).
// Throws PictureError: TooLarge for a sensor or preview declaring more than
// the limit, before its pixels are decoded; Damaged for a RAW file whose
// pictures cannot be decoded.
[[nodiscard]] std::optional<FittedPicture> decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace formats::raw
