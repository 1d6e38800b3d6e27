// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QImageIOHandler>

namespace formats::jpeg {

// The EXIF orientation (1 to 8) a JPEG file's bytes declare in its APP1 Exif
// segment, or 0 when there is none or it cannot be read. Segments and the
// TIFF structure are bounds-checked: a segment or an offset pointing outside
// the bytes yields 0, never a read beyond them.
[[nodiscard]] int exifOrientation(QByteArrayView jpeg);

// What Qt's reader does to a picture stored with that orientation to stand
// it upright (None for 0 and for values outside 1 to 8).
[[nodiscard]] QImageIOHandler::Transformations orientationTransformation(int orientation);

// The stored picture turned upright; mirrors and flips come before the
// quarter turn, as Qt's reader applies them.
[[nodiscard]] QImage upright(QImage stored, QImageIOHandler::Transformations transformation);

} // namespace formats::jpeg
