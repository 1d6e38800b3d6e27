// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"

#include <QByteArrayView>
#include <QSize>

namespace formats::heif {

// Whether a file's first bytes are those of a HEIF file libheif reads: HEIC
// (HEVC) or AVIF (AV1) stills and sequences. A camera's CR3, built the same
// way, is not one of them.
[[nodiscard]] bool hasSignature(QByteArrayView head);

// Decodes the primary picture of a HEIF file's bytes, its rotation and
// mirroring applied, fitted to `bounds` when they are not empty. Throws
// PictureError: TooLarge for a picture declaring more than the limit, before
// it is decoded; Damaged for a file libheif cannot read or decode.
[[nodiscard]] FittedPicture decode(QByteArrayView file, const QSize &bounds);

} // namespace formats::heif
