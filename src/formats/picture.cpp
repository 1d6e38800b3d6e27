// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picture.h"

#include "formats/heifdecode.h"
#include "formats/jpegdecode.h"
#include "formats/jpegexif.h"
#include "formats/jxldecode.h"
#include "formats/picturebuffer.h"
#include "formats/picturecontainers.h"
#include "formats/picturefit.h"
#include "formats/picturelibraries.h"
#include "formats/pngdecode.h"
#include "formats/rawpreview.h"
#include "formats/svgrender.h"
#include "system/error.h"
#include "system/files.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace formats {

namespace {

// JPEG files up to this size are read whole for libjpeg-turbo, and files of
// the formats other libraries decode for those libraries; a larger JPEG
// is left to Qt's reader, which streams it.
constexpr qsizetype MaxJpegFileBytes = 256 * 1024 * 1024;

// The file is opened by its own bytes (its name need not be UTF-8); what it
// holds decides the format, not its name.
void openFile(QFile &file, const QString &path)
{
    const int fd = sys::openForReading(path);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        throw PictureError(PictureFault::NoPicture, VESKARIN_UI_TEXT("formats::Picture", "文件未找到"));
    }
}

// The first bytes, read by offset so that the descriptor stays at the start:
// enough for an SVG drawing's XML declaration, comments and document type.
QByteArray headOf(int fd)
{
    QByteArray head(4096, Qt::Uninitialized);
    const ssize_t got = pread(fd, head.data(), size_t(head.size()), 0);
    head.truncate(got < 0 ? 0 : got);
    return head;
}

// A reader that takes the file, and whether the file is recognised as a
// picture: by a picture format's signature, or by a size its reader could
// read from the header. Some readers take the first letters of a text for a
// header ("P1", "BM"); what has neither is no picture, damaged or not.
struct CheckedReader {
    QImageReader &reader;
    bool recognised;
};

// Qt's own SVG reader would open the files a drawing names: every drawing
// goes the SVG road, and what it did not take is no picture here.
bool isDrawingFormat(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

CheckedReader openChecked(QImageReader &reader, bool withSignature, bool autoTransform)
{
    reader.setAutoTransform(autoTransform);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || isDrawingFormat(reader.format()))
        throw PictureError(withSignature ? PictureFault::Damaged : PictureFault::NoPicture, InvalidPictureMessage);
    const QSize declared = reader.size();
    if (declared.isValid() && exceedsPictureLimit(declared))
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    return {reader, withSignature || declared.isValid()};
}

QImage decode(const CheckedReader &checked, const QSize &outputSize)
{
    QImage image = pictureBuffer(outputSize, checked.reader.imageFormat());
    if (!checked.reader.read(&image) || image.isNull())
        throw PictureError(checked.recognised ? PictureFault::Damaged : PictureFault::NoPicture, InvalidPictureMessage);
    return image;
}

// How a picture is turned upright: as Qt's reader reads the file, or, for
// a JPEG, as its IFD0 says (Qt's reader would take a thumbnail's
// orientation for the picture's).
struct Turn {
    bool ours = false;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
};

// Qt's reader, for every format: with bounds given (not empty) a picture
// larger than them is decoded at the fitted size where the format allows it.
FittedPicture readWithQt(QIODevice &device, const QSize &bounds, bool withSignature, const Turn &turn = {})
{
    QImageReader reader(&device);
    const CheckedReader checked = openChecked(reader, withSignature, !turn.ours);
    const QSize stored = reader.size();
    const QImageIOHandler::Transformations transformation = turn.ours ? turn.transformation : reader.transformation();
    const bool sideways = transformation & QImageIOHandler::TransformationRotate90;
    const QSize upright = sideways ? stored.transposed() : stored;
    const auto turned = [&](QImage image) {
        return turn.ours ? jpeg::upright(std::move(image), turn.transformation) : image;
    };
    const QSize fitted = fittedSize(upright, bounds);
    if (!stored.isValid() || fitted == upright)
        return {turned(decode(checked, stored)), upright, {}};
    // A reader that cannot decode at a reduced size: the picture is brought
    // down here, on the worker, rather than by every paint of the window.
    if (!reader.supportsOption(QImageIOHandler::ScaledSize))
        return fitDecoded(turned(decode(checked, stored)), bounds);
    const QSize scaled = sideways ? fitted.transposed() : fitted;
    reader.setScaledSize(scaled);
    return {turned(decode(checked, scaled)), upright, {}};
}

// The whole content of a file that begins as a JPEG does, read at once for
// the decoders; nullopt for one too large to hold whole or that cannot be
// read so. Read by offset, so that the descriptor's position stays where
// Qt's reader expects it.
std::optional<QByteArray> wholeFile(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxJpegFileBytes)
        return std::nullopt;
    // One byte more than the length, so that a file growing meanwhile is noticed.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (bytes.size() > MaxJpegFileBytes)
                return std::nullopt;
            bytes.resize(std::min(bytes.size() * 2, MaxJpegFileBytes + 1));
        }
        const ssize_t got = pread(fd, bytes.data() + filled, size_t(bytes.size() - filled), filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

// The scans of a JPEG file too large to hold whole, counted as it is read
// (up to its end-of-image marker, which is where a decoder stops too).
jpeg::ScanCount countScansOf(int fd)
{
    jpeg::ScanCount count;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (off_t at = 0; !count.done();) {
        const ssize_t got = pread(fd, chunk.data(), size_t(chunk.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        count.feed(QByteArrayView(chunk.constData(), got));
        at += got;
    }
    return count;
}

// A progressive JPEG may hold thousands of scans, each of which both
// decoders run over the whole frame: a few hundred kilobytes then keep them
// busy for minutes. Such a file is refused before either sees it, as
// damaged (as too large when its frame says so).
void refuseEndlessScans(const jpeg::ScanCount &count)
{
    if (!count.exceedsLimits())
        return;
    if (exceedsPictureLimit(count.frameSize()))
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
}

QBuffer *bufferOver(QBuffer &buffer, const QByteArray &bytes)
{
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

// A file the libraries decode, or a plain TIFF picture left to Qt's reader.
FittedPicture loadWithLibrary(QFile &file, LibraryFormat format, const QSize &bounds)
{
    const std::optional<QByteArray> bytes = wholeFile(file.handle());
    if (!bytes) {
        // A TIFF too large to hold whole is streamed by Qt's reader; any
        // other file of these formats that large is refused.
        if (format == LibraryFormat::Raw && !raw::hasOwnSignature(headOf(file.handle())))
            return readWithQt(file, bounds, true);
        throw PictureError(file.size() > MaxJpegFileBytes ? PictureFault::TooLarge : PictureFault::Damaged,
                           file.size() > MaxJpegFileBytes ? PictureTooLargeMessage : InvalidPictureMessage);
    }
    if (std::optional<FittedPicture> decoded = decodeWithLibrary(format, *bytes, bounds, pictureBuffer))
        return std::move(*decoded);
    QBuffer buffer;
    return readWithQt(*bufferOver(buffer, *bytes), bounds, true);
}

// The orientation of a JPEG's main picture, from its first segments (the
// EXIF segment comes before the first scan, within its first 64 KiB).
Turn jpegTurn(int fd, const std::optional<QByteArray> &bytes)
{
    QByteArray start;
    if (!bytes) {
        start.resize(64 * 1024 + 16);
        const ssize_t got = pread(fd, start.data(), size_t(start.size()), 0);
        start.truncate(got < 0 ? 0 : got);
    }
    return {true, jpeg::orientationTransformation(jpeg::exifOrientation(bytes ? *bytes : start))};
}

FittedPicture loadJpeg(QFile &file, const QByteArray &head, const QSize &bounds, bool withSignature)
{
    const int fd = file.handle();
    const std::optional<QByteArray> bytes = wholeFile(fd);
    refuseEndlessScans(bytes ? jpeg::countScans(*bytes) : countScansOf(fd));
    // libjpeg-turbo's road reads the orientation itself: it is read here
    // only for Qt's reader.
    if (!bytes)
        return readWithQt(file, bounds, withSignature, jpegTurn(fd, bytes));
    if (jpeg::hasSignature(head)) {
        if (std::optional<FittedPicture> decoded = jpeg::decode(*bytes, bounds, pictureBuffer))
            return std::move(*decoded);
    }
    // CMYK, codings libjpeg-turbo lacks, damage it gives up on, stray bytes
    // after the start of the image: Qt's reader gets the same bytes.
    QBuffer buffer;
    return readWithQt(*bufferOver(buffer, *bytes), bounds, withSignature, jpegTurn(fd, bytes));
}

// A drawing, gzip-compressed or not, however long its prologue: known by its
// parse, and drawn on the SVG road only. Nothing for a file that is none.
std::optional<FittedPicture> loadIfDrawing(int fd, const QByteArray &head, const QSize &bounds)
{
    if (!svg::mayBeDrawing(head))
        return std::nullopt;
    const std::optional<QByteArray> bytes = wholeFile(fd);
    if (!bytes)
        return std::nullopt;
    const QByteArray text = svg::drawingText(*bytes);
    if (!svg::isDrawing(text))
        return std::nullopt;
    return decodeGuarded([&] { return svg::render(text, bounds, pictureBuffer); });
}

// The PNG's compressed text chunks, read from its chunks' headers by offset.
bool pngHoldsCompressedText(int fd)
{
    return containers::hasCompressedText([fd](qint64 offset, qint64 length) {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        ssize_t got = -1;
        do
            got = pread(fd, bytes.data(), size_t(length), off_t(offset));
        while (got < 0 && errno == EINTR);
        bytes.truncate(got < 0 ? 0 : got);
        return bytes;
    });
}

// Qt's readers for every other format. Files whose parts they would decode
// without a bound (a PNG's compressed text, an icon's inner pictures, an
// MNG's frames) are read whole and given to them made safe; a plain PNG and
// the rest are streamed from the file.
FittedPicture loadWithQt(QFile &file, const QByteArray &head, const QSize &bounds, bool withSignature)
{
    const bool chunks = containers::isChunkStream(head);
    const bool plainPng = png::hasSignature(head) && !pngHoldsCompressedText(file.handle());
    if (plainPng || (!chunks && !containers::isIconFile(head)))
        return readWithQt(file, bounds, withSignature);
    const std::optional<QByteArray> bytes = wholeFile(file.handle());
    if (!bytes)
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    QBuffer buffer;
    return readWithQt(*bufferOver(buffer, containers::forQtReaders(*bytes)), bounds, withSignature);
}

// A PNG is read whole and decoded by libpng directly; what that road leaves
// to Qt's reader goes there without its compressed text, and a file too
// large to hold whole is streamed to Qt's reader as before.
FittedPicture loadPng(QFile &file, const QByteArray &head, const QSize &bounds)
{
    const std::optional<QByteArray> bytes = wholeFile(file.handle());
    if (!bytes)
        return loadWithQt(file, head, bounds, true);
    if (std::optional<FittedPicture> decoded =
            decodeGuarded([&] { return png::decode(*bytes, bounds, pictureBuffer); }))
        return std::move(*decoded);
    QBuffer buffer;
    return readWithQt(*bufferOver(buffer, containers::forQtReaders(*bytes)), bounds, true);
}

FittedPicture decodeOpened(QFile &file, const QSize &bounds)
{
    const int fd = file.handle();
    const QByteArray head = headOf(fd);
    if (const LibraryFormat format = libraryFormatOf(head); format != LibraryFormat::None)
        return loadWithLibrary(file, format, bounds);
    if (std::optional<FittedPicture> drawing = loadIfDrawing(fd, head, bounds))
        return std::move(*drawing);
    if (jpeg::beginsAsJpeg(head))
        return loadJpeg(file, head, bounds, hasPictureSignature(head));
    if (png::hasSignature(head))
        return loadPng(file, head, bounds);
    return loadWithQt(file, head, bounds, hasPictureSignature(head));
}

std::optional<sys::FileIdentity> identityOfOpened(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return std::nullopt;
    return sys::identityOf(status);
}

FittedPicture load(const QString &path, const QSize &bounds)
{
    QFile file;
    openFile(file, path);
    const std::optional<sys::FileIdentity> opened = identityOfOpened(file.handle());
    FittedPicture picture = decodeOpened(file, bounds);
    if (opened && identityOfOpened(file.handle()) == opened)
        picture.identity = opened;
    return picture;
}

} // namespace

bool exceedsPictureLimit(const QSize &size)
{
    return size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
           qint64(size.width()) * size.height() > MaxPicturePixels;
}

PictureFault pictureFault(const std::exception &failure)
{
    const auto *picture = dynamic_cast<const PictureError *>(&failure);
    return picture ? picture->fault() : PictureFault::NoPicture;
}

bool hasPictureSignature(QByteArrayView head)
{
    const auto startsWith = [&](QByteArrayView signature, qsizetype at = 0) {
        return head.size() >= at + signature.size() && head.sliced(at, signature.size()) == signature;
    };
    return jpeg::hasSignature(head) || png::hasSignature(head) || startsWith("GIF87a") || startsWith("GIF89a") ||
           (startsWith("RIFF") && startsWith("WEBP", 8)) || startsWith(QByteArrayView("II*\0", 4)) ||
           startsWith(QByteArrayView("MM\0*", 4)) || heif::hasSignature(head) || jxl::hasSignature(head) ||
           raw::hasOwnSignature(head) || svg::isDrawing(QByteArray::fromRawData(head.data(), head.size()));
}

void configurePictureLimits()
{
    // 4 bytes a pixel plus room for the decoder's own buffers.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 256);
}

QImage loadPicture(const QString &path)
{
    return load(path, QSize()).image;
}

FittedPicture loadPictureWithin(const QString &path, const QSize &bounds)
{
    return load(path, bounds);
}

std::optional<svg::HeldPicture> checkedHeldPicture(QByteArray bytes)
{
    if (svg::mayBeDrawing(bytes))
        return std::nullopt;
    if (jpeg::beginsAsJpeg(bytes))
        refuseEndlessScans(jpeg::countScans(bytes));
    QByteArray forQt = containers::forQtReaders(std::move(bytes));
    QBuffer buffer;
    QImageReader reader(bufferOver(buffer, forQt));
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || isDrawingFormat(reader.format()))
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    refuseOversized(size);
    return svg::HeldPicture{std::move(forQt), size};
}

} // namespace formats
