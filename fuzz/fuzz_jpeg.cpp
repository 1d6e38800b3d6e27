// The JPEG path must take any bytes that begin like a JPEG: our EXIF parser
// reads only inside them, and the decoder either yields a picture of a sane
// size, declines, or refuses a picture over the limit; it never crashes.
#include "runtime/error.h"
#include "runtime/jpegdecode.h"
#include "runtime/jpegexif.h"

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
    const int orientation = runtime::jpeg::exifOrientation(bytes);
    if (orientation < 0 || orientation > 8)
        __builtin_trap();
    if (!runtime::jpeg::hasSignature(bytes))
        return 0;
    try {
        const std::optional<runtime::jpeg::Decoded> decoded = runtime::jpeg::decode(bytes, QSize(64, 64), smallPicture);
        if (decoded && (decoded->image.isNull() || decoded->fullSize.isEmpty()))
            __builtin_trap();
    } catch (const runtime::Error &) {
        // Over the size limit: refused before anything was allocated.
    }
    return 0;
}
