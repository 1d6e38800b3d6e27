// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The loader's choice of a library by a file's first bytes, and our code
// around each library (HEIF/AVIF with its boxes, JPEG XL, camera RAW), the
// SVG road (inflating, parsing and writing a drawing again), PNG through
// libpng with its data inflated on a thread of its own, and what Qt's
// readers are given of PNG, MNG and icon files: any bytes give a picture of a
// sane size, nullopt for a plain TIFF or a PNG left to Qt's reader, or a
// PictureError; no other throw, no crash, no read outside the bytes. Pictures the fuzzer makes stay small: a
// larger one is declined as if memory had run out.
#include "formats/picturecontainers.h"
#include "formats/picturelibraries.h"
#include "formats/pngdecode.h"
#include "formats/svgrender.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

QImage smallPicture(const QSize &size, QImage::Format format)
{
    if (qint64(size.width()) * size.height() > 2048LL * 2048LL)
        return QImage();
    QImage image(size, format);
    if (!image.isNull())
        image.fill(0);
    return image;
}

// Qt SVG draws text with fonts, which need an application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_pictures";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

void checkPicture(const std::optional<formats::FittedPicture> &picture, const QSize &bounds)
{
    if (!picture)
        return;
    if (picture->image.isNull() || picture->fullSize.isEmpty() || formats::exceedsPictureLimit(picture->fullSize))
        __builtin_trap();
    if (!bounds.isEmpty() &&
        (picture->image.width() > picture->fullSize.width() || picture->image.height() > picture->fullSize.height()))
        __builtin_trap();
}

void checkDecode(formats::LibraryFormat format, QByteArrayView bytes, const QSize &bounds)
{
    try {
        checkPicture(formats::decodeWithLibrary(format, bytes, bounds, smallPicture), bounds);
    } catch (const formats::PictureError &) {
        // Damaged, or over the limit: refused before it was decoded.
    }
}

void checkDrawing(QByteArrayView bytes, const QSize &bounds)
{
    try {
        // The input's own buffer still, not a copy of it.
        const QByteArray text = formats::svg::drawingText(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (formats::svg::isDrawing(text))
            checkPicture(formats::svg::render(text, bounds, smallPicture), bounds);
    } catch (const formats::PictureError &) {
    }
}

void checkPng(QByteArrayView bytes, const QSize &bounds)
{
    try {
        checkPicture(formats::png::decode(bytes, bounds, smallPicture), bounds);
    } catch (const formats::PictureError &) {
    }
}

void checkContainers(QByteArrayView bytes)
{
    try {
        (void)formats::containers::forQtReaders(bytes.toByteArray());
    } catch (const formats::PictureError &) {
    }
}

} // namespace

// Fontconfig's caches, filled once SVG text needs a font, live as long as the
// process; dav1d (libheif's AV1 decoder, Debian 12) loses a few bytes on some
// damaged AVIF streams. Neither is a leak of ours.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdav1d.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ensureApplication();
    // A view of the input's own buffer, not a copy: a read past its end is
    // then one that AddressSanitizer sees.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkContainers(bytes);
    if (formats::png::hasSignature(bytes)) {
        checkPng(bytes, QSize());
        checkPng(bytes, QSize(48, 48));
        return 0;
    }
    if (formats::svg::mayBeDrawing(bytes)) {
        checkDrawing(bytes, QSize());
        checkDrawing(bytes, QSize(48, 48));
    }
    const formats::LibraryFormat format = formats::libraryFormatOf(bytes);
    if (format == formats::LibraryFormat::None)
        return 0;
    checkDecode(format, bytes, QSize());
    checkDecode(format, bytes, QSize(48, 48));
    return 0;
}
