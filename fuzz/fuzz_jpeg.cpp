// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG path must take any bytes that begin like a JPEG: our EXIF parser
// and our count of scans read only inside them (the count the same whether
// the bytes come at once or in pieces), and the decoder either yields a
// picture of a sane size, declines, or refuses a picture over the limit; it
// never crashes. As in the program, only what the count lets through is
// decoded.
#include "formats/jpegdecode.h"
#include "formats/jpegexif.h"
#include "system/error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Pictures the fuzzer may make stay small; a larger one is declined as if
// memory had run out.
QImage smallPicture(const QSize &size, QImage::Format format)
{
    if (qint64(size.width()) * size.height() > 4096LL * 4096LL)
        return QImage();
    QImage image(size, format);
    if (!image.isNull())
        image.fill(0);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A view of the input's own buffer, not a copy: a read past its end is
    // then one that AddressSanitizer sees.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int orientation = formats::jpeg::exifOrientation(bytes);
    if (orientation < 0 || orientation > 8)
        __builtin_trap();
    const formats::jpeg::ScanCount whole = formats::jpeg::countScans(bytes);
    formats::jpeg::ScanCount pieces;
    for (qsizetype at = 0; at < bytes.size(); at += 5)
        pieces.feed(bytes.sliced(at, std::min<qsizetype>(5, bytes.size() - at)));
    if (pieces.scans() != whole.scans() || pieces.blockPasses() != whole.blockPasses() ||
        pieces.frameSize() != whole.frameSize() || whole.scans() < 0 || whole.blockPasses() < 0)
        __builtin_trap();
    if (!formats::jpeg::hasSignature(bytes) || whole.exceedsLimits())
        return 0;
    try {
        const std::optional<formats::FittedPicture> decoded = formats::jpeg::decode(bytes, QSize(64, 64), smallPicture);
        if (decoded && (decoded->image.isNull() || decoded->fullSize.isEmpty()))
            __builtin_trap();
    } catch (const sys::Error &) {
        // Over the size limit: refused before anything was allocated.
    }
    return 0;
}
