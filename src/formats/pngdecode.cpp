// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pngdecode.h"

#include "formats/picturefit.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <optional>
#include <png.h>
#include <thread>
#include <vector>
#include <zlib.h>

// How a PNG is read here. Inflating the image data is most of a PNG's
// decode (zlib: three quarters of libpng's time on a photo), and libpng
// inflates it a row at a time, which costs zlib a quarter more than
// inflating into large buffers. So the file's image data is inflated here,
// on a thread of its own, into large blocks, and handed to libpng on the
// decoding thread as data stored without compression, which libpng only
// copies: libpng still reads the header, undoes the filters and applies
// the transformations, while the inflating goes on beside it.

namespace formats::png {

namespace {

constexpr std::array<uchar, 8> Signature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// ---- Chunks ----------------------------------------------------------------

struct Chunk {
    QByteArrayView type;
    QByteArrayView data;
    // The chunk whole: length, type, data and checksum.
    QByteArrayView bytes;
    quint32 crc = 0;
};

// The chunk at `at`, nothing when the file ends inside it.
std::optional<Chunk> chunkAt(QByteArrayView file, qsizetype at)
{
    if (at < 0 || file.size() - at < 12)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(file.data() + at);
    if (length > quint32(file.size() - at - 12))
        return std::nullopt;
    const qsizetype size = qsizetype(length) + 12;
    return Chunk{file.sliced(at + 4, 4), file.sliced(at + 8, length), file.sliced(at, size),
                 qFromBigEndian<quint32>(file.data() + at + 8 + length)};
}

bool checksumHolds(const Chunk &chunk)
{
    const auto *typeAndData = reinterpret_cast<const Bytef *>(chunk.type.data());
    return crc32(0, typeAndData, uInt(chunk.type.size() + chunk.data.size())) == chunk.crc;
}

[[noreturn]] void refuseDamaged()
{
    throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
}

// What the chunks before the image data say, and the chunks libpng is given
// of them: the header, the palette and the transparency. Every other chunk
// (text, colour profiles, an animation's frames) is passed over unread.
struct Header {
    QSize size;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    bool transparency = false;
    QByteArray chunks;
    // Where the first image data chunk begins.
    qsizetype imageData = 0;
};

Header readHeader(QByteArrayView file)
{
    const std::optional<Chunk> first = chunkAt(file, Signature.size());
    if (!first || first->type != "IHDR" || first->data.size() != 13 || !checksumHolds(*first))
        refuseDamaged();
    const auto *ihdr = reinterpret_cast<const uchar *>(first->data.data());
    Header header;
    const quint32 width = qFromBigEndian<quint32>(ihdr);
    const quint32 height = qFromBigEndian<quint32>(ihdr + 4);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        refuseDamaged();
    header.size = QSize(int(width), int(height));
    refuseOversized(header.size);
    header.bitDepth = ihdr[8];
    header.colourType = ihdr[9];
    header.interlaced = ihdr[12] != 0;
    header.chunks =
        QByteArray(reinterpret_cast<const char *>(Signature.data()), Signature.size()) + first->bytes.toByteArray();
    for (qsizetype at = Signature.size() + first->bytes.size();;) {
        const std::optional<Chunk> chunk = chunkAt(file, at);
        if (!chunk || chunk->type == "IEND")
            refuseDamaged();
        if (chunk->type == "IDAT") {
            header.imageData = at;
            return header;
        }
        // A damaged palette is an error; damaged transparency is left
        // out, as libpng itself would leave it.
        if (chunk->type == "PLTE" && !checksumHolds(*chunk))
            refuseDamaged();
        if (chunk->type == "PLTE" || (chunk->type == "tRNS" && checksumHolds(*chunk))) {
            header.chunks += chunk->bytes.toByteArray();
            header.transparency = header.transparency || chunk->type == "tRNS";
        }
        at += chunk->bytes.size();
    }
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 0;
    }
}

// The bytes of the image data once inflated: each row's filter byte and its samples.
qint64 inflatedSize(const Header &header)
{
    const qint64 bitsPerPixel = qint64(channelsOf(header.colourType)) * header.bitDepth;
    return qint64(header.size.height()) * (1 + (qint64(header.size.width()) * bitsPerPixel + 7) / 8);
}

// ---- Inflating beside libpng ------------------------------------------------

// The inflated data, in blocks that are each one image data chunk made of
// blocks stored without compression, as libpng reads them. The first holds
// the zlib stream's header, the last its final block; the checksums are
// left zero, since libpng is told not to check them (the file's own were
// checked as it was read).
constexpr size_t BlockBytes = 512 * 1024;
constexpr int Blocks = 6;
constexpr size_t StoredMost = 65535;
// The final stored block, the stream's checksum and the chunk's.
constexpr size_t BlockTail = 5 + 4 + 4;

struct Inflated {
    std::mutex mutex;
    std::condition_variable changed;
    std::array<std::vector<uchar>, Blocks> blocks;
    std::array<size_t, Blocks> filled{};
    int published = 0;
    int released = 0;
    bool last = false;   // the block with the final stored block is published
    bool failed = false; // the file's data ended short or is damaged
    bool stopped = false;
};

class Inflater {
public:
    Inflater(QByteArrayView file, qsizetype imageData, qint64 size, Inflated &out)
        : file_(file), next_(imageData), remaining_(size), out_(out)
    {
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    ~Inflater() { inflateEnd(&stream_); }

    void run()
    {
        if (inflateInit(&stream_) != Z_OK) {
            fail();
            return;
        }
        // The Adler-32 of the data: libpng's own reading only warns about it.
        inflateValidate(&stream_, 0);
        for (int block = 0; remaining_ > 0; ++block) {
            std::vector<uchar> *into = freeBlock(block);
            if (!into)
                return;
            const std::optional<size_t> filled = fill(*into, block == 0);
            if (!filled) {
                fail();
                return;
            }
            publish(block, *filled);
        }
    }

private:
    std::vector<uchar> *freeBlock(int block)
    {
        std::unique_lock lock(out_.mutex);
        out_.changed.wait(lock, [&] { return out_.stopped || block - out_.released < Blocks; });
        if (out_.stopped)
            return nullptr;
        return &out_.blocks[size_t(block % Blocks)];
    }

    void publish(int block, size_t filled)
    {
        const std::lock_guard lock(out_.mutex);
        out_.filled[size_t(block % Blocks)] = filled;
        out_.published = block + 1;
        out_.last = remaining_ == 0;
        out_.changed.notify_all();
    }

    void fail()
    {
        const std::lock_guard lock(out_.mutex);
        out_.failed = true;
        out_.changed.notify_all();
    }

    // One chunk's worth of stored blocks; nothing when the data ends short.
    std::optional<size_t> fill(std::vector<uchar> &block, bool first)
    {
        uchar *bytes = block.data();
        size_t at = 8;
        if (first) {
            bytes[at++] = 0x78;
            bytes[at++] = 0x01;
        }
        while (remaining_ > 0 && at + 5 + 1 + BlockTail <= BlockBytes) {
            const size_t length = std::min(
                {StoredMost, BlockBytes - BlockTail - at - 5, size_t(std::min<qint64>(remaining_, StoredMost))});
            if (!inflateInto(bytes + at + 5, length))
                return std::nullopt;
            storedHeader(bytes + at, length, false);
            at += 5 + length;
            remaining_ -= qint64(length);
        }
        if (remaining_ == 0) {
            storedHeader(bytes + at, 0, true);
            at += 5;
            std::memset(bytes + at, 0, 4);
            at += 4;
        }
        qToBigEndian<quint32>(quint32(at - 8), bytes);
        std::memcpy(bytes + 4, "IDAT", 4);
        std::memset(bytes + at, 0, 4);
        return at + 4;
    }

    static void storedHeader(uchar *at, size_t length, bool final)
    {
        at[0] = final ? 1 : 0;
        qToLittleEndian<quint16>(quint16(length), at + 1);
        qToLittleEndian<quint16>(quint16(~length), at + 3);
    }

    bool inflateInto(uchar *into, size_t length)
    {
        stream_.next_out = into;
        stream_.avail_out = uInt(length);
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0 && !nextData())
                return false;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                return stream_.avail_out == 0;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
        }
        return true;
    }

    // The next image data chunk, its checksum checked; false past the last.
    bool nextData()
    {
        const std::optional<Chunk> chunk = chunkAt(file_, next_);
        if (!chunk || chunk->type != "IDAT" || !checksumHolds(*chunk))
            return false;
        next_ += chunk->bytes.size();
        // Chunks are at most 2^31 - 1 bytes: within zlib's counts.
        stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk->data.data()));
        stream_.avail_in = uInt(chunk->data.size());
        return true;
    }

    QByteArrayView file_;
    qsizetype next_;
    qint64 remaining_;
    Inflated &out_;
    z_stream stream_{};
};

// What libpng reads: the header's chunks, then the inflated blocks as they
// come, then the end chunk.
struct Reader {
    QByteArray header;
    Inflated *inflated = nullptr;
    qsizetype headerRead = 0;
    int block = -1;
    size_t blockRead = 0;
    bool pastBlocks = false;
    size_t endRead = 0;
};

constexpr std::array<uchar, 12> EndChunk{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// Moves on to the next block, waiting for the inflater; false past the last
// block, or when the data ended short or is damaged (`damaged` then says so).
bool nextBlock(Reader &reader, bool &damaged)
{
    Inflated &inflated = *reader.inflated;
    std::unique_lock lock(inflated.mutex);
    inflated.released = reader.block + 1;
    inflated.changed.notify_all();
    const int wanted = reader.block + 1;
    inflated.changed.wait(lock, [&] { return inflated.failed || inflated.published > wanted || inflated.last; });
    if (inflated.published <= wanted) {
        damaged = inflated.failed;
        return false;
    }
    reader.block = wanted;
    reader.blockRead = 0;
    return true;
}

size_t copyFrom(const uchar *from, size_t available, size_t &read, uchar *into, size_t length)
{
    const size_t given = std::min(length, available - read);
    std::memcpy(into, from + read, given);
    read += given;
    return given;
}

// Copies up to `length` bytes of what comes next into `into`: how many it
// gave, and false for damaged data or a read past the end. Nothing here
// may outlive a longjmp: the caller raises libpng's error once this has returned.
bool readSome(Reader &reader, uchar *into, size_t length, size_t &given)
{
    given = 0;
    if (reader.headerRead < reader.header.size()) {
        size_t read = size_t(reader.headerRead);
        given = copyFrom(reinterpret_cast<const uchar *>(reader.header.constData()), size_t(reader.header.size()), read,
                         into, length);
        reader.headerRead = qsizetype(read);
        return true;
    }
    if (reader.block >= 0) {
        const size_t slot = size_t(reader.block % Blocks);
        if (reader.blockRead < reader.inflated->filled[slot]) {
            given = copyFrom(reader.inflated->blocks[slot].data(), reader.inflated->filled[slot], reader.blockRead,
                             into, length);
            return true;
        }
    }
    if (!reader.pastBlocks) {
        bool damaged = false;
        if (nextBlock(reader, damaged))
            return true;
        if (damaged)
            return false;
        reader.pastBlocks = true;
    }
    if (reader.endRead == EndChunk.size())
        return false;
    given = copyFrom(EndChunk.data(), EndChunk.size(), reader.endRead, into, length);
    return true;
}

void readFromInflater(png_structp png, png_bytep into, size_t length)
{
    auto &reader = *static_cast<Reader *>(png_get_io_ptr(png));
    while (length > 0) {
        size_t given = 0;
        if (!readSome(reader, into, length, given))
            png_error(png, "damaged image data");
        into += given;
        length -= given;
    }
}

[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// ---- Rows ---------------------------------------------------------------------

// Where the rows go: straight into the picture, or through the shrinking.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual uchar *row(int y) = 0;
    virtual void rowDone() {}
    // Every row has come.
    virtual void finish() {}
};

class IntoPicture final : public RowSink {
public:
    explicit IntoPicture(QImage &picture) : picture_(picture) {}
    uchar *row(int y) override { return picture_.scanLine(y); }

private:
    QImage &picture_;
};

// Brings the rows down to the picture's size as they come: each pixel of
// the result is the average of the source pixels it covers, parts of
// pixels counted by their share, as Qt's smooth scaling averages them. A
// picture with transparency is averaged premultiplied.
class Shrinking final : public RowSink {
public:
    Shrinking(int sourceWidth, int sourceHeight, QImage &picture, bool alpha)
        : picture_(picture), alpha_(alpha), source_(size_t(sourceWidth)),
          across_(double(sourceWidth) / picture.width()), down_(double(sourceHeight) / picture.height()),
          columns_(size_t(sourceWidth)), shares_(size_t(sourceWidth)), line_(size_t(picture.width()) * 4),
          current_(line_.size()), next_(line_.size())
    {
        for (int x = 0; x < sourceWidth; ++x) {
            const int column = std::min(int(x / across_), picture.width() - 1);
            columns_[size_t(x)] = column;
            shares_[size_t(x)] = float(std::min(double(x + 1), (column + 1) * across_) - x);
        }
    }

    uchar *row(int) override { return reinterpret_cast<uchar *>(source_.data()); }

    void rowDone() override
    {
        const int y = sourceRow_++;
        const int target = std::min(int(y / down_), picture_.height() - 1);
        if (target > row_) {
            emitRow();
            std::swap(current_, next_);
            std::fill(next_.begin(), next_.end(), 0.0f);
            row_ = target;
        }
        averageAcross();
        const float share = float(std::min(double(y + 1), (target + 1) * down_) - y);
        for (size_t i = 0; i < line_.size(); ++i)
            current_[i] += line_[i] * share;
        if (share < 1.0f && target + 1 < picture_.height())
            for (size_t i = 0; i < line_.size(); ++i)
                next_[i] += line_[i] * (1.0f - share);
    }

    void finish() override { emitRow(); }

private:
    void averageAcross()
    {
        std::fill(line_.begin(), line_.end(), 0.0f);
        const size_t last = line_.size() - 4;
        for (size_t x = 0; x < source_.size(); ++x) {
            const QRgb pixel = source_[x];
            float b = float(qBlue(pixel)), g = float(qGreen(pixel)), r = float(qRed(pixel));
            const float a = float(qAlpha(pixel));
            if (alpha_) {
                b *= a / 255.0f;
                g *= a / 255.0f;
                r *= a / 255.0f;
            }
            const size_t at = size_t(columns_[x]) * 4;
            const float share = shares_[x];
            float *into = line_.data() + at;
            into[0] += b * share;
            into[1] += g * share;
            into[2] += r * share;
            into[3] += a * share;
            if (share < 1.0f && at < last) {
                const float rest = 1.0f - share;
                into[4] += b * rest;
                into[5] += g * rest;
                into[6] += r * rest;
                into[7] += a * rest;
            }
        }
    }

    void emitRow()
    {
        if (row_ < 0)
            return;
        const float scale = float(1.0 / (across_ * down_));
        auto *out = reinterpret_cast<QRgb *>(picture_.scanLine(row_));
        const auto level = [&](float sum) { return std::clamp(int(sum * scale + 0.5f), 0, 255); };
        for (int x = 0; x < picture_.width(); ++x) {
            const float *sum = current_.data() + size_t(x) * 4;
            const int a = alpha_ ? level(sum[3]) : 255;
            out[x] = qRgba(std::min(level(sum[2]), a), std::min(level(sum[1]), a), std::min(level(sum[0]), a), a);
        }
    }

    QImage &picture_;
    bool alpha_;
    std::vector<QRgb> source_;
    double across_;
    double down_;
    std::vector<int> columns_;
    std::vector<float> shares_;
    std::vector<float> line_;
    std::vector<float> current_;
    std::vector<float> next_;
    int sourceRow_ = 0;
    int row_ = -1;
};

// How libpng is to give the rows: their format in the picture.
struct Layout {
    QImage::Format format = QImage::Format_Invalid;
    bool expand = false;
    size_t rowBytes = 0;
};

void setTransformations(png_structp png, const Header &header, const Layout &layout)
{
    if (!layout.expand)
        return;
    png_set_expand(png);
    if (header.bitDepth == 16)
        png_set_scale_16(png);
    if (!(header.colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    const bool alpha = (header.colourType & PNG_COLOR_MASK_ALPHA) || header.transparency;
    // QRgb's order in memory: B, G, R, A on a little-endian machine.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else if (alpha) {
        png_set_swap_alpha(png);
    } else {
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
}

// libpng's part, between its setjmp and its errors: nothing here may need
// a destructor.
bool readRows(png_structp png, png_infop info, const Header &header, const Layout &layout, RowSink &sink)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    setTransformations(png, header, layout);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != layout.rowBytes)
        return false;
    for (int y = 0; y < header.size.height(); ++y) {
        png_read_row(png, sink.row(y), nullptr);
        sink.rowDone();
    }
    sink.finish();
    return true;
}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadStruct()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    ReadStruct(const ReadStruct &) = delete;
    ReadStruct &operator=(const ReadStruct &) = delete;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Decodes the rows into `picture` (through `sink`), the data inflated on a
// thread of its own meanwhile; false for damage.
bool decodeInto(QByteArrayView file, const Header &header, const Layout &layout, RowSink &sink)
{
    const ReadStruct read;
    if (!read.info)
        return false;
    Inflated inflated;
    for (std::vector<uchar> &block : inflated.blocks)
        block.resize(BlockBytes);
    Reader reader{header.chunks, &inflated};
    png_set_read_fn(read.png, &reader, readFromInflater);
    // The data libpng reads is stored, not compressed, with zero checksums:
    // those of the file were checked as it was inflated.
    png_set_crc_action(read.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(read.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    Inflater inflater(file, header.imageData, inflatedSize(header), inflated);
    std::thread inflating([&] { inflater.run(); });
    const bool decoded = readRows(read.png, read.info, header, layout, sink);
    {
        const std::lock_guard lock(inflated.mutex);
        inflated.stopped = true;
        inflated.changed.notify_all();
    }
    inflating.join();
    return decoded;
}

// How the picture is taken, or nothing for a picture left to Qt's reader.
std::optional<Layout> layoutFor(const Header &header, bool fitting)
{
    if (header.interlaced || channelsOf(header.colourType) == 0)
        return std::nullopt;
    const bool alpha = (header.colourType & PNG_COLOR_MASK_ALPHA) || header.transparency;
    const size_t width = size_t(header.size.width());
    if (fitting)
        return Layout{alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32, true, width * 4};
    // Whole, a picture keeps the format Qt's reader would give it.
    if (header.bitDepth != 8 || header.colourType == PNG_COLOR_TYPE_PALETTE)
        return std::nullopt;
    if (header.colourType == PNG_COLOR_TYPE_GRAY)
        return header.transparency ? std::nullopt : std::optional(Layout{QImage::Format_Grayscale8, false, width});
    return Layout{alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, true, width * 4};
}

} // namespace

bool hasSignature(QByteArrayView head)
{
    return head.size() >= qsizetype(Signature.size()) &&
           std::memcmp(head.data(), Signature.data(), Signature.size()) == 0;
}

std::optional<FittedPicture> decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    if (!hasSignature(file))
        return std::nullopt;
    const Header header = readHeader(file);
    const QSize shown = fittedSize(header.size, bounds);
    const bool fitting = shown != header.size;
    const std::optional<Layout> layout = layoutFor(header, fitting);
    if (!layout)
        return std::nullopt;
    QImage picture = buffer(shown, layout->format);
    if (picture.isNull())
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    IntoPicture whole(picture);
    std::optional<Shrinking> shrinking;
    if (fitting)
        shrinking.emplace(header.size.width(), header.size.height(), picture,
                          layout->format == QImage::Format_ARGB32_Premultiplied);
    if (!decodeInto(file, header, *layout, shrinking ? static_cast<RowSink &>(*shrinking) : whole))
        refuseDamaged();
    return FittedPicture{std::move(picture), header.size, {}};
}

} // namespace formats::png
