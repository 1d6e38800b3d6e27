// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/heifdecode.h"

#include "runtime/picturefit.h"

#include <libheif/heif.h>

#include <memory>

namespace runtime::heif {

namespace {

const QString Invalid = QStringLiteral("无效的图片");

struct ContextDeleter {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

// A failure of libheif: the security limits it applies on its own (the
// count of tiles, the size of boxes, the picture's sides) make a picture too
// large; everything else is damage.
[[noreturn]] void refuse(const heif_error &error)
{
    if (error.code == heif_error_Memory_allocation_error && error.subcode == heif_suberror_Security_limit_exceeded)
        throw PictureError(PictureFault::TooLarge, QStringLiteral("图片太大"));
    throw PictureError(PictureFault::Damaged, Invalid);
}

void check(const heif_error &error)
{
    if (error.code != heif_error_Ok)
        refuse(error);
}

void releaseImage(void *image)
{
    heif_image_release(static_cast<heif_image *>(image));
}

// The size stored in the file, before rotation: the pixel count is the same.
QSize declaredSize(const heif_image_handle *handle)
{
    const QSize stored(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle));
    if (stored.width() > 0 && stored.height() > 0)
        return stored;
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The decoded picture's pixels as a QImage over libheif's own buffer, which
// the QImage releases when its last copy goes.
QImage wrap(heif_image *image, bool alpha)
{
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!pixels || width < 1 || height < 1 || stride < width * 4) {
        heif_image_release(image);
        throw PictureError(PictureFault::Damaged, Invalid);
    }
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888,
                  releaseImage, image);
}

QImage decodePrimary(QByteArrayView file)
{
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        throw PictureError(PictureFault::Damaged, Invalid);
    heif_context_set_maximum_image_size_limit(context.get(), MaxPictureSide);
    check(heif_context_read_from_memory_without_copy(context.get(), file.data(), size_t(file.size()), nullptr));
    heif_image_handle *rawHandle = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &rawHandle));
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    refuseOversized(declaredSize(handle.get()));
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    heif_image *image = nullptr;
    // Rotation and mirroring are applied by the decoder (ignore_transformations stays 0).
    check(heif_decode_image(handle.get(), &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get()));
    return wrap(image, alpha);
}

} // namespace

bool hasSignature(QByteArrayView head)
{
    if (head.size() < 12 || head.sliced(4, 4) != "ftyp" || head.sliced(8, 4) == "crx ")
        return false;
    const heif_filetype_result kind =
        heif_check_filetype(reinterpret_cast<const uint8_t *>(head.data()), int(head.size()));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

FittedPicture decode(QByteArrayView file, const QSize &bounds)
{
    return decodeGuarded([&] { return fitDecoded(decodePrimary(file), bounds); });
}

} // namespace runtime::heif
