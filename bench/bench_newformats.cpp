// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a HEIC, an AVIF, a JPEG XL and a camera RAW file's preview through
// the file list, against the bare library decode of the same file. The files
// are the JPEG rows' photo-like pixels, encoded by the formats' own libraries
// (the tests' encoders); the RAW file is a DNG whose preview is the JPEG
// rows' photo of the same size.

#include "pictureclick.h"
#include "references.h"
#include "suite.h"
#include "support/pictureformats.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <libheif/heif.h>
#include <libraw/libraw.h>
#include <turbojpeg.h>

#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// Measures two groups of rows: those of the formats() table, where one entry holds all that
// differs between formats, and a HEIC made of tiles, which openGrid handles alone. A picture is
// encoded on first use and then taken from the cache, always before any timing starts. openFile
// sets the click until the paint against bareDecode, which picks the library by format. targetFor
// reads rows already in the report, so the fitted RAW preview has a target only if the fitted JPEG
// of that size was measured earlier in the same run.
enum class Format { Heic, Avif, JpegXl, RawPreview };

// The two fitting texts serve both as the names suite.wants is asked about and as the names in the
// report. The suffix ends the cached file's name, and reference names the bare decode in the row.
struct FormatRows {
    Format format;
    QString fittingOff;
    QString fittingOn;
    QString suffix;
    QString reference;
};

const std::vector<FormatRows> &formats()
{
    // Built on the first call and kept until the program ends, so the references to its entries
    // stay valid.
    static const std::vector<FormatRows> all{
        {Format::Heic, QStringLiteral("Open a HEIC, fitting off"), QStringLiteral("Open a HEIC, fitting on"),
         QStringLiteral("heic"), QStringLiteral("heif_decode_image")},
        {Format::Avif, QStringLiteral("Open an AVIF, fitting off"), QStringLiteral("Open an AVIF, fitting on"),
         QStringLiteral("avif"), QStringLiteral("heif_decode_image")},
        {Format::JpegXl, QStringLiteral("Open a JPEG XL, fitting off"), QStringLiteral("Open a JPEG XL, fitting on"),
         QStringLiteral("jxl"), QStringLiteral("JxlDecoderProcessInput to the end")},
        {Format::RawPreview, QStringLiteral("Open a RAW preview, fitting off"),
         QStringLiteral("Open a RAW preview, fitting on"), QStringLiteral("dng"),
         QStringLiteral("LibRaw unpack_thumb + tjDecompress2")},
    };
    return all;
}

QByteArray encoded(Suite &suite, Format format, const PictureSize &size)
{
    if (format == Format::RawPreview) {
        // The preview is the cached JPEG byte for byte, so this format needs no pixels and returns
        // before they are made.
        const QByteArray preview = reference::readWhole(suite.cache.jpeg(size.width, size.height));
        return testing::dngFile(preview, QSize(size.width, size.height), 1);
    }
    std::vector<std::uint8_t> pixels = photoLikePixels(size.width, size.height);
    // QImage only borrows this memory, so pixels must outlive photo. The line length is given
    // because QImage otherwise expects lines padded to 4 bytes: at a width of 4030 a line here has
    // 12090 bytes, not 12092.
    const QImage photo(pixels.data(), size.width, size.height, size.width * 3, QImage::Format_RGB888);
    switch (format) {
    case Format::Heic:
        return testing::heicOf(photo);
    case Format::Avif:
        return testing::avifOf(photo);
    // Only JPEG XL gets here, as the RAW preview has already returned.
    default:
        return testing::jxlOf(photo);
    }
}

// Made once into the cache, under a temporary name renamed when complete.
QString fileOf(Suite &suite, const FormatRows &rows, const PictureSize &size)
{
    const QString file =
        suite.cache.root() + QStringLiteral("/photo-%1x%2.%3").arg(size.width).arg(size.height).arg(rows.suffix);
    // The name holds just the size and the suffix. After a change to the pixels or to an encoder,
    // the old file is still used until it is deleted from the cache.
    if (QFileInfo::exists(file))
        return file;
    const QByteArray bytes = encoded(suite, rows.format, size);
    // Thrown before anything is written, so an empty file never enters the cache.
    if (bytes.isEmpty())
        throw std::runtime_error("the encoder made nothing for " + file.toStdString());
    // A run broken off while writing leaves only the .part file, and the next run encodes again.
    reference::writeBytes(file + QStringLiteral(".part"), bytes, false);
    QFile::rename(file + QStringLiteral(".part"), file);
    return file;
}

// libheif's decode; `oneThread` keeps a grid's tiles on the calling thread.
double bareHeifDecode(const QString &path, bool oneThread = false)
{
    const double start = now();
    heif_context *context = heif_context_alloc();
    // Zero means no worker threads at all; one would still start a background thread.
    if (oneThread)
        heif_context_set_max_decoding_threads(context, 0);
    heif_image_handle *handle = nullptr;
    heif_image *image = nullptr;
    // Each call needs what the one before it produced, and || stops at the first error code that
    // is not zero.
    if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code ||
        heif_context_get_primary_image_handle(context, &handle).code ||
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code)
        throw std::runtime_error("libheif cannot decode " + path.toStdString());
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return now() - start;
}

// The clock covers reading the file, setting up the decoder and its threads, and taking them down
// again. The caller owns the buffer, so its pages are new only in the first run.
double bareJxlDecode(const QString &path, std::vector<unsigned char> &reused)
{
    const double start = now();
    const QByteArray bytes = reference::readWhole(path);
    JxlDecoder *decoder = JxlDecoderCreate(nullptr);
    void *runner = JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    JxlDecoderSetParallelRunner(decoder, JxlThreadParallelRunner, runner);
    // With this one event the loop has just three statuses to expect: a buffer is wanted, the
    // image is full, or all is done.
    JxlDecoderSubscribeEvents(decoder, JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(decoder, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    // Tells the decoder that no more bytes will come. It could otherwise ask for more at the end,
    // which the loop below takes for a failure.
    JxlDecoderCloseInput(decoder);
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (JxlDecoderStatus status = JxlDecoderProcessInput(decoder); status != JXL_DEC_SUCCESS;
         status = JxlDecoderProcessInput(decoder)) {
        if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t needed = 0;
            JxlDecoderImageOutBufferSize(decoder, &format, &needed);
            // Grows only when too small. Four channels of one byte at 4032 x 3024 need 48,771,072
            // bytes.
            if (reused.size() < needed)
                reused.resize(needed);
            JxlDecoderSetImageOutBuffer(decoder, &format, reused.data(), needed);
        } else if (status != JXL_DEC_FULL_IMAGE) {
            throw std::runtime_error("libjxl cannot decode " + path.toStdString());
        }
    }
    JxlThreadParallelRunnerDestroy(runner);
    JxlDecoderDestroy(decoder);
    return now() - start;
}

double bareRawPreviewDecode(const QString &path, std::vector<unsigned char> &reused)
{
    const double start = now();
    // On the heap because a LibRaw object is large for the stack.
    const auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS || raw->unpack_thumb() != LIBRAW_SUCCESS)
        throw std::runtime_error("LibRaw cannot read the preview of " + path.toStdString());
    // Points into memory that raw owns, so raw has to live until the decompression is over.
    const auto *jpeg = reinterpret_cast<const unsigned char *>(raw->imgdata.thumbnail.thumb);
    const auto length = static_cast<unsigned long>(raw->imgdata.thumbnail.tlength);
    tjhandle decompressor = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(decompressor, jpeg, length, &width, &height, &subsampling, &colorspace);
    if (reused.size() < size_t(width) * size_t(height) * 4)
        reused.resize(size_t(width) * size_t(height) * 4);
    // The pitch of 0 means lines without padding, width * 4 bytes each, which is how the buffer
    // was sized.
    const int status = tjDecompress2(decompressor, jpeg, length, reused.data(), width, 0, height, TJPF_BGRX, 0);
    // Freed before the status is looked at, so the handle is also released when the decode failed.
    tjDestroy(decompressor);
    if (status != 0)
        throw std::runtime_error("TurboJPEG cannot decode the preview of " + path.toStdString());
    return now() - start;
}

// The buffer is not passed on for HEIC and AVIF, because libheif allocates its own image in each
// run.
double bareDecode(Format format, const QString &path, std::vector<unsigned char> &reused)
{
    switch (format) {
    case Format::Heic:
    case Format::Avif:
        return bareHeifDecode(path);
    case Format::JpegXl:
        return bareJxlDecode(path, reused);
    case Format::RawPreview:
        break;
    }
    return bareRawPreviewDecode(path, reused);
}

// A row of this run, if it was measured.
const Row *measuredRow(const Suite &suite, const QString &benchmark, const QString &size)
{
    // The first match wins, and null means that the row was not measured or was filtered out.
    // targetFor reads the row at once, before another is added.
    for (const Row &row : suite.report.rows())
        if (row.benchmark == benchmark && row.size == size)
            return &row;
    return nullptr;
}

// The targets, at the sizes named: a 12 MP photo opens within 1.15x its
// bare decode; a 24 MP RAW preview within 1.15x, and fitted within this
// run's ratio of a fitted 24 MP JPEG + 0.05 (LibRaw gives the largest
// preview only, which costs what a JPEG of its size costs).
double targetFor(const Suite &suite, Format format, bool fit, const PictureSize &size)
{
    if (format != Format::RawPreview)
        return size.width == 4200 ? 1.15 : 0.0;
    if (size.width != 6000)
        return 0.0;
    if (!fit)
        return 1.15;
    // The name and the label must match those openJpeg reports. A fitted JPEG at a ratio of 0.62
    // gives a target of 0.67 here.
    const Row *jpeg = measuredRow(suite, QStringLiteral("Open a JPEG, fitting on"), size.label);
    return jpeg ? jpeg->ratio() + 0.05 : 0.0;
}

void openFile(Suite &suite, const FormatRows &rows, const PictureSize &size, bool fit)
{
    const QString path = fileOf(suite, rows, size);
    PictureClick click(suite.program, path);
    // Lives across all runs of the reference, so the cost of growing it is paid once.
    std::vector<unsigned char> buffer;
    const Pair pair =
        measurePair([&] { return click.openAndPaint(fit); }, [&] { return bareDecode(rows.format, path, buffer); });
    // Asked after measurePair, since only the runs can show a problem.
    QString note = QStringLiteral("via ") + click.route();
    if (!click.problem().isEmpty())
        note += QStringLiteral("; **") + click.problem() + QStringLiteral("**");
    note += QStringLiteral("; %1 KB").arg(QFileInfo(path).size() / 1024);
    suite.report.add({fit ? rows.fittingOn : rows.fittingOff, size.label, size.pixels(), Unit::Seconds, pair.ours,
                      pair.reference, rows.reference, targetFor(suite, rows.format, fit, size), note});
}

const QString GridFittingOff = QStringLiteral("Open a grid HEIC (512² tiles), fitting off");
const QString GridFittingOn = QStringLiteral("Open a grid HEIC (512² tiles), fitting on");

// A phone's HEIC: 12 MP in 512 x 512 tiles, each coded on its own, against
// libheif decoding the same file on one thread.
void openGrid(Suite &suite, bool fit)
{
    // 4032 / 512 and 3024 / 512 both round up, giving 8 x 6 = 48 tiles, with those at the right
    // and bottom edges only partly filled by the photo.
    const PictureSize size{4032, 3024, QStringLiteral("12 MP")};
    const QString path = suite.cache.root() + QStringLiteral("/phone-4032x3024-tiles-512.heic");
    if (!QFileInfo::exists(path)) {
        progress(QStringLiteral("generating ") + path);
        std::vector<std::uint8_t> pixels = photoLikePixels(size.width, size.height);
        const QImage photo(pixels.data(), size.width, size.height, size.width * 3, QImage::Format_RGB888);
        const QByteArray bytes = testing::heicTiled(photo, 512);
        if (bytes.isEmpty())
            throw std::runtime_error("the encoder made nothing for " + path.toStdString());
        reference::writeBytes(path + QStringLiteral(".part"), bytes, false);
        QFile::rename(path + QStringLiteral(".part"), path);
    }
    PictureClick click(suite.program, path);
    const Pair pair = measurePair([&] { return click.openAndPaint(fit); }, [&] { return bareHeifDecode(path, true); });
    // The thread count belongs in the note because the reference runs on one thread, so the ratio
    // depends on the machine's cores.
    QString note =
        QStringLiteral("via ") + click.route() +
        QStringLiteral("; %1 KB, %2 threads").arg(QFileInfo(path).size() / 1024).arg(QThread::idealThreadCount());
    if (!click.problem().isEmpty())
        note += QStringLiteral("; **") + click.problem() + QStringLiteral("**");
    // Both grid rows carry this target: where one thread needs 1 s, the open may take 0.35 s.
    suite.report.add({fit ? GridFittingOn : GridFittingOff, size.label, size.pixels(), Unit::Seconds, pair.ours,
                      pair.reference, QStringLiteral("heif_decode_image on one thread"), 0.35, note});
}

} // namespace

// Each name is checked before its files are made, so formats that are not wanted cost no encoding.
void runNewFormatBenchmarks(Suite &suite)
{
    for (const bool fit : {false, true})
        if (suite.wants(fit ? GridFittingOn : GridFittingOff))
            openGrid(suite, fit);
    for (const FormatRows &rows : formats()) {
        for (const bool fit : {false, true}) {
            if (suite.wants(fit ? rows.fittingOn : rows.fittingOff))
                for (const PictureSize &size : suite.sizes(jpegSizes()))
                    openFile(suite, rows, size, fit);
        }
    }
}

} // namespace bench
