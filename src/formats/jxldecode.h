// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/jpegdecode.h"
#include "formats/picture.h"

#include <QByteArrayView>
#include <QSize>

namespace formats::jxl {

// Whether a file's first bytes are a JPEG XL codestream's or container's.
[[nodiscard]] bool hasSignature(QByteArrayView head);

// Decodes a JPEG XL file's bytes: its orientation applied, the first frame
// of an animation, every channel brought to 8 bits, fitted to `bounds` when
// they are not empty. Throws PictureError: TooLarge for a picture declaring
// more than the limit, before its pixels are allocated; Damaged for a file
// the decoder refuses or that ends before its first frame is whole.
[[nodiscard]] FittedPicture decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace formats::jxl
