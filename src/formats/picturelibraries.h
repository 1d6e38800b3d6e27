// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/jpegdecode.h"
#include "formats/picture.h"

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace formats {

// The formats their own libraries decode from the whole file's bytes, known
// by their first bytes; None for every other file (JPEG, SVG, Qt's formats,
// texts).
enum class LibraryFormat { None, Heif, JpegXl, Raw };
[[nodiscard]] LibraryFormat libraryFormatOf(QByteArrayView head);

// Decodes the bytes with the format's library, fitted to `bounds` when they
// are not empty. nullopt for a TIFF that is no camera's RAW file: a plain
// TIFF picture, for Qt's reader. Throws PictureError as the loader does.
[[nodiscard]] std::optional<FittedPicture> decodeWithLibrary(LibraryFormat format, QByteArrayView bytes,
                                                             const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace formats
