// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rawpreview.h"

#include "formats/cr3boxes.h"
#include "formats/jpegexif.h"
#include "formats/picturefit.h"

#include <QSet>

#include <libraw/libraw.h>

#include <array>
#include <cstring>
#include <memory>

namespace formats::raw {

namespace {

// What LibRaw may allocate for one file's raw data; a sensor of the largest
// picture at 16 bits a sample needs 512 MB.
constexpr unsigned MaxRawMemoryMegabytes = 640;

[[noreturn]] void damaged()
{
    throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
}

// LibRaw's flip (dcraw's: 1 mirrors, 2 flips, 4 transposes) as the EXIF
// orientation that stands the picture upright.
int exifOrientationOfFlip(int flip)
{
    static constexpr std::array<int, 8> Orientation{1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < int(Orientation.size()) ? Orientation[size_t(flip)] : 1;
}

struct MemoryImageDeleter {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};
using MemoryImage = std::unique_ptr<libraw_processed_image_t, MemoryImageDeleter>;

// An 8-bit RGB picture LibRaw made, copied into a picture of ours.
QImage fromMemoryImage(const MemoryImage &made, jpeg::PictureBuffer buffer)
{
    if (!made || made->type != LIBRAW_IMAGE_BITMAP || made->colors != 3 || made->bits != 8 || made->width < 1 ||
        made->height < 1 || made->data_size < unsigned(made->width) * made->height * 3)
        damaged();
    QImage image = buffer(QSize(made->width, made->height), QImage::Format_RGB888);
    if (image.isNull())
        damaged();
    const size_t rowBytes = size_t(made->width) * 3;
    for (int y = 0; y < made->height; ++y)
        std::memcpy(image.scanLine(y), made->data + size_t(y) * rowBytes, rowBytes);
    return image;
}

// The embedded JPEG preview, or nullopt when the decoder does not take it.
// A preview that says by itself how it is turned is left to say so.
std::optional<FittedPicture> jpegPreview(QByteArrayView preview, int flip, const QSize &bounds,
                                         jpeg::PictureBuffer buffer)
{
    if (jpeg::countScans(preview).exceedsLimits())
        damaged();
    const bool ownOrientation = jpeg::exifOrientation(preview) > 1;
    const QImageIOHandler::Transformations turn = ownOrientation
                                                      ? QImageIOHandler::TransformationNone
                                                      : jpeg::orientationTransformation(exifOrientationOfFlip(flip));
    const bool sideways = turn.testFlag(QImageIOHandler::TransformationRotate90);
    std::optional<FittedPicture> decoded = jpeg::decode(preview, sideways ? bounds.transposed() : bounds, buffer);
    if (!decoded)
        return std::nullopt;
    const QSize fullSize = sideways ? decoded->fullSize.transposed() : decoded->fullSize;
    return FittedPicture{jpeg::upright(std::move(decoded->image), turn), fullSize};
}

std::optional<FittedPicture> embeddedPreview(LibRaw &raw, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    const libraw_thumbnail_t &thumbnail = raw.imgdata.thumbnail;
    refuseOversized(QSize(thumbnail.twidth, thumbnail.theight));
    if (raw.unpack_thumb() != LIBRAW_SUCCESS)
        return std::nullopt;
    if (!thumbnail.thumb || thumbnail.tlength == 0)
        return std::nullopt;
    if (thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG)
        return jpegPreview(QByteArrayView(thumbnail.thumb, qsizetype(thumbnail.tlength)), raw.imgdata.sizes.flip,
                           bounds, buffer);
    if (thumbnail.tformat != LIBRAW_THUMBNAIL_BITMAP)
        return std::nullopt;
    int error = 0;
    const MemoryImage made(raw.dcraw_make_mem_thumb(&error));
    if (error != LIBRAW_SUCCESS || !made)
        return std::nullopt;
    const QImage stored = fromMemoryImage(made, buffer);
    return fitDecoded(
        jpeg::upright(stored, jpeg::orientationTransformation(exifOrientationOfFlip(raw.imgdata.sizes.flip))), bounds);
}

// The raw data developed at half size, which LibRaw turns upright itself.
FittedPicture halfSizeDevelopment(LibRaw &raw, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    raw.imgdata.params.half_size = 1;
    raw.imgdata.params.use_camera_wb = 1;
    raw.imgdata.params.output_bps = 8;
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS)
        damaged();
    int error = 0;
    const MemoryImage made(raw.dcraw_make_mem_image(&error));
    if (error != LIBRAW_SUCCESS)
        damaged();
    return fitDecoded(fromMemoryImage(made, buffer), bounds);
}

// The cameras LibRaw knows, by maker and model as it names them once it has
// identified a file ("Canon EOS 5D"), without the notes some names carry.
const QSet<QByteArray> &knownCameras()
{
    static const QSet<QByteArray> cameras = [] {
        QSet<QByteArray> names;
        for (const char *const *name = LibRaw::cameraList(); name && *name; ++name) {
            QByteArray camera(*name);
            if (const qsizetype note = camera.indexOf(" ("); note > 0)
                camera.truncate(note);
            names.insert(camera);
        }
        return names;
    }();
    return cameras;
}

// LibRaw takes any TIFF whose Make tag names a camera maker for that
// maker's RAW file, a scanner's 16-bit grey picture too ("EPSON"). A RAW
// file is one it identifies as a camera's: a DNG, a kind of RAW file no TIFF
// picture shares, or a camera it knows.
bool isCameraFile(const LibRaw &raw, QByteArrayView file)
{
    if (raw.imgdata.idata.dng_version != 0 || hasOwnSignature(file))
        return true;
    const libraw_iparams_t &identified = raw.imgdata.idata;
    return knownCameras().contains(QByteArray(identified.normalized_make) + ' ' + identified.normalized_model);
}

bool startsWith(QByteArrayView head, QByteArrayView signature, qsizetype at = 0)
{
    return head.size() >= at + signature.size() && head.sliced(at, signature.size()) == signature;
}

std::optional<FittedPicture> decodeRaw(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    // A CR3 whose boxes would hold LibRaw's walk over them for minutes.
    if (startsWith(file, "ftypcrx ", 4) && !cr3BoxesWalkable(file))
        damaged();
    const auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    raw->imgdata.params.max_raw_memory_mb = MaxRawMemoryMegabytes;
    // LibRaw reads the bytes and never writes them.
    if (raw->open_buffer(const_cast<char *>(file.data()), size_t(file.size())) != LIBRAW_SUCCESS ||
        !isCameraFile(*raw, file))
        return std::nullopt;
    refuseOversized(QSize(raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height));
    if (std::optional<FittedPicture> preview = embeddedPreview(*raw, bounds, buffer))
        return preview;
    return halfSizeDevelopment(*raw, bounds, buffer);
}

} // namespace

bool hasOwnSignature(QByteArrayView head)
{
    return startsWith(head, "IIRO") || startsWith(head, "IIRS") || startsWith(head, "MMOR") ||
           startsWith(head, QByteArrayView("IIU\0", 4)) || startsWith(head, "FUJIFILMCCD-RAW") ||
           startsWith(head, "ftypcrx ", 4);
}

bool mayBeRaw(QByteArrayView head)
{
    return hasOwnSignature(head) || startsWith(head, QByteArrayView("II*\0", 4)) ||
           startsWith(head, QByteArrayView("MM\0*", 4));
}

std::optional<FittedPicture> decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    return decodeGuarded([&] { return decodeRaw(file, bounds, buffer); });
}

} // namespace formats::raw
