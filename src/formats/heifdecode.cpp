// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/heifdecode.h"

#include "formats/heifboxes.h"
#include "formats/picturefit.h"
#include "formats/sharedlibrary.h"
#include "system/uitext.h"

#include <libheif/heif.h>

#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>

namespace formats::heif {

namespace {

constexpr sys::UiText NotLoaded = VESKARIN_UI_TEXT("formats::Picture", "无法载入HEIF解码库");

// libheif's functions, looked up when the first file that may be HEIF or
// AVIF is met: the library and the codecs it links cost the start a few
// milliseconds otherwise.
#define VESKARIN_HEIF_FUNCTIONS(X)                                                                                     \
    X(heif_check_filetype)                                                                                             \
    X(heif_context_alloc)                                                                                              \
    X(heif_context_free)                                                                                               \
    X(heif_context_get_primary_image_handle)                                                                           \
    X(heif_context_read_from_memory_without_copy)                                                                      \
    X(heif_context_set_max_decoding_threads)                                                                           \
    X(heif_context_set_maximum_image_size_limit)                                                                       \
    X(heif_decode_image)                                                                                               \
    X(heif_decoding_options_alloc)                                                                                     \
    X(heif_decoding_options_free)                                                                                      \
    X(heif_image_get_height)                                                                                           \
    X(heif_image_get_plane_readonly)                                                                                   \
    X(heif_image_get_width)                                                                                            \
    X(heif_image_handle_get_height)                                                                                    \
    X(heif_image_handle_get_ispe_height)                                                                               \
    X(heif_image_handle_get_ispe_width)                                                                                \
    X(heif_image_handle_get_width)                                                                                     \
    X(heif_image_handle_has_alpha_channel)                                                                             \
    X(heif_image_handle_release)                                                                                       \
    X(heif_image_release)

struct HeifLibrary {
#define VESKARIN_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    VESKARIN_HEIF_FUNCTIONS(VESKARIN_HEIF_POINTER)
#undef VESKARIN_HEIF_POINTER
};

// nullptr when the library or one of its functions is missing.
const HeifLibrary *loadedLibrary()
{
    static const std::optional<HeifLibrary> functions = []() -> std::optional<HeifLibrary> {
        const SharedLibrary library(VESKARIN_LIBHEIF_SONAME);
        HeifLibrary found;
        bool complete = true;
#define VESKARIN_HEIF_RESOLVE(name) complete = library.resolve(#name, found.name) && complete;
        VESKARIN_HEIF_FUNCTIONS(VESKARIN_HEIF_RESOLVE)
#undef VESKARIN_HEIF_RESOLVE
        if (!complete)
            return std::nullopt;
        return found;
    }();
    return functions ? &*functions : nullptr;
}

// A file is only taken for HEIF once the library answered for it, so that
// a missing library leaves such files to be no picture, as they were before.
const HeifLibrary &library()
{
    if (const HeifLibrary *functions = loadedLibrary())
        return *functions;
    throw PictureError(PictureFault::NoPicture, NotLoaded);
}

struct ContextDeleter {
    void operator()(heif_context *context) const { library().heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle *handle) const { library().heif_image_handle_release(handle); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options *options) const { library().heif_decoding_options_free(options); }
};

// A failure of libheif: the security limits it applies on its own (the
// count of tiles, the size of boxes, the picture's sides) make a picture too
// large; everything else is damage.
[[noreturn]] void refuse(const heif_error &error)
{
    if (error.subcode == heif_suberror_Security_limit_exceeded)
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
}

void check(const heif_error &error)
{
    if (error.code != heif_error_Ok)
        refuse(error);
}

void releaseImage(void *image)
{
    library().heif_image_release(static_cast<heif_image *>(image));
}

// The size stored in the file, before rotation: the pixel count is the same.
QSize declaredSize(const heif_image_handle *handle)
{
    const QSize stored(library().heif_image_handle_get_ispe_width(handle),
                       library().heif_image_handle_get_ispe_height(handle));
    if (stored.width() > 0 && stored.height() > 0)
        return stored;
    return QSize(library().heif_image_handle_get_width(handle), library().heif_image_handle_get_height(handle));
}

// The decoded picture's pixels as a QImage over libheif's own buffer, which
// the QImage releases when its last copy goes.
QImage wrap(heif_image *image, bool alpha)
{
    int stride = 0;
    const uint8_t *pixels = library().heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = library().heif_image_get_width(image, heif_channel_interleaved);
    const int height = library().heif_image_get_height(image, heif_channel_interleaved);
    if (!pixels || width < 1 || height < 1 || stride < width * 4) {
        library().heif_image_release(image);
        throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
    }
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888,
                  releaseImage, image);
}

// The pixels a picture made of others may cost to decode: its tiles (or the
// pictures it overlays) and its canvas, each as large as the largest
// picture, and as much again for its transparency.
constexpr qint64 MaxComposedPixels = 4 * MaxPicturePixels;

// A grid or overlay is decoded to the size of its canvas and the layout of
// its tiles, whatever its 'ispe' box declares: both are read from the file
// and checked before libheif allocates a pixel.
void refuseOversizedComposition(QByteArrayView file)
{
    const std::optional<Composition> composed = primaryComposition(file);
    if (!composed)
        return;
    if (composed->damaged)
        throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
    refuseOversized(composed->canvas);
    if (composed->decodedPixels > MaxComposedPixels)
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
}

// Phones write their pictures as grids of 512 x 512 tiles, which libheif
// decodes on threads of its own, four by default: one for each core decodes
// a 12 MP grid in a sixth of the time one thread takes (a third with four),
// measured. A picture of one tile is decoded on one thread whatever this says.
int tileThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

QImage decodePrimary(QByteArrayView file)
{
    const std::unique_ptr<heif_context, ContextDeleter> context(library().heif_context_alloc());
    if (!context)
        throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
    library().heif_context_set_maximum_image_size_limit(context.get(), MaxPictureSide);
    library().heif_context_set_max_decoding_threads(context.get(), tileThreads());
    check(
        library().heif_context_read_from_memory_without_copy(context.get(), file.data(), size_t(file.size()), nullptr));
    heif_image_handle *rawHandle = nullptr;
    check(library().heif_context_get_primary_image_handle(context.get(), &rawHandle));
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    refuseOversized(declaredSize(handle.get()));
    refuseOversizedComposition(file);
    const bool alpha = library().heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(library().heif_decoding_options_alloc());
    heif_image *image = nullptr;
    // Rotation and mirroring are applied by the decoder (ignore_transformations stays 0).
    check(library().heif_decode_image(handle.get(), &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                                      options.get()));
    return wrap(image, alpha);
}

} // namespace

bool hasSignature(QByteArrayView head)
{
    if (head.size() < 12 || head.sliced(4, 4) != "ftyp" || head.sliced(8, 4) == "crx ")
        return false;
    const HeifLibrary *functions = loadedLibrary();
    if (functions == nullptr)
        return false;
    const heif_filetype_result kind =
        functions->heif_check_filetype(reinterpret_cast<const uint8_t *>(head.data()), int(head.size()));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

FittedPicture decode(QByteArrayView file, const QSize &bounds)
{
    return decodeGuarded([&] { return fitDecoded(decodePrimary(file), bounds); });
}

} // namespace formats::heif
