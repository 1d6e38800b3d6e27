// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace formats::containers {

// Files whose parts Qt's readers would decode without asking what they cost:
// the compressed text chunks of PNG and MNG files (zTXt, and iTXt marked
// compressed), which a few hundred kilobytes can make gigabytes of text, and
// the pictures inside an icon file (ICO, CUR, ICNS), whose sizes the file's
// own directory does not bound.

// Whether the bytes begin as a PNG, MNG or JNG file: a stream of chunks.
[[nodiscard]] bool isChunkStream(QByteArrayView head);
// Whether the bytes begin as an ICO, CUR or ICNS file.
[[nodiscard]] bool isIconFile(QByteArrayView head);

// Reads `length` bytes at `offset` of a file (fewer at its end, none on a
// failure).
using ReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

// Whether a chunk stream read through `readAt` holds compressed text, found
// from the chunks' headers alone, without reading their data.
[[nodiscard]] bool hasCompressedText(const ReadAt &readAt);

// The bytes as Qt's readers may be given them: a chunk stream without its
// compressed text, an ICO or CUR file with its PNG pictures so, an ICNS file
// refused when one of its PNG pictures holds compressed text. Throws
// PictureError (TooLarge) when an inner picture declares more than the limit.
[[nodiscard]] QByteArray forQtReaders(QByteArray bytes);

} // namespace formats::containers
