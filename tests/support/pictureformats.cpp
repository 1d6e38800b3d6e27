// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pictureformats.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <jxl/encode.h>
#include <libheif/heif.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace testing {

namespace {

// ---- HEIF -----------------------------------------------------------------

struct HeifContext {
    // The context is allocated with the object and freed by its destructor, so each way out of
    // heifOf gives it back. Copying is deleted because two owners would free it twice.
    heif_context *context = heif_context_alloc();
    HeifContext() = default;
    HeifContext(const HeifContext &) = delete;
    HeifContext &operator=(const HeifContext &) = delete;
    ~HeifContext() { heif_context_free(context); }
};

// The write callback of libheif: userdata is the byte array that heifOf passes to
// heif_context_write, and each block is added at its end. The message is a string literal, so its
// pointer stays valid after the return.
heif_error appendBytes(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Adds the picture to the file being made; false when the encoder fails.
bool addHeifImage(heif_context *context, heif_encoder *encoder, const QImage &image, int orientation)
{
    // Three bytes a pixel in the order red, green, blue, which is the layout of the interleaved
    // plane made below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_image *pixels = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &pixels).code)
        return false;
    heif_image_add_plane(pixels, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(pixels, heif_channel_interleaved, &stride);
    // The rows are copied one at a time because the two sides may pad them differently: a row of 5
    // pixels has 15 bytes of samples, but QImage keeps it in 16, and libheif chooses its own
    // stride.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_encoding_options *options = heif_encoding_options_alloc();
    options->image_orientation = heif_orientation(orientation);
    // The result is kept instead of returned at once, so that the options and the pixels are
    // released after a failure too.
    const bool added = heif_context_encode_image(context, pixels, encoder, options, nullptr).code == heif_error_Ok;
    heif_encoding_options_free(options);
    heif_image_release(pixels);
    return added;
}

// The pictures in one file, in order; the first is its primary picture.
QByteArray heifOf(const QList<QImage> &images, int orientation, heif_compression_format compression)
{
    HeifContext context;
    heif_encoder *encoder = nullptr;
    // Without an encoder for this compression the result is an empty array, which callers have to
    // take as "could not be made".
    if (heif_context_get_encoder_for_format(context.context, compression, &encoder).code != heif_error_Ok)
        return {};
    heif_encoder_set_lossy_quality(encoder, 90);
    // The encoders' faster settings: a 24-megapixel photo in seconds, not minutes.
    if (compression == heif_compression_AV1)
        heif_encoder_set_parameter_integer(encoder, "speed", 8);
    else
        heif_encoder_set_parameter_string(encoder, "preset", "veryfast");
    bool encoded = true;
    // After the first failure the && skips the remaining pictures, while the encoder is still
    // released below and the file is left unwritten.
    for (const QImage &image : images)
        encoded = encoded && addHeifImage(context.context, encoder, image, orientation);
    heif_encoder_release(encoder);
    QByteArray bytes;
    heif_writer writer{1, appendBytes};
    if (encoded)
        heif_context_write(context.context, &writer, &bytes);
    return bytes;
}

// ---- JPEG XL bit fields, least significant bit first ----------------------

class BitWriter {
public:
    // Appends the lowest `bits` bits of the value, at most 32, starting with the least
    // significant. Putting 0 in one bit and then 3 in two bits sets the bits 0, 1, 1 and makes the
    // first byte 6.
    void put(quint32 value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            // A zero byte is added whenever the previous one is full, so only set bits need
            // writing and the unused end of the last byte stays zero.
            if (used_ % 8 == 0)
                bytes_.append('\0');
            if ((value >> i) & 1)
                bytes_[bytes_.size() - 1] = char(bytes_.back() | (1 << (used_ % 8)));
            ++used_;
        }
    }
    [[nodiscard]] QByteArray bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    int used_ = 0;
};

// What the encoder makes of the frames it was given; empty on a failure.
QByteArray encodedOutput(JxlEncoder *encoder)
{
    // Tells the encoder that no frame follows, so that it can finish the stream; frames have to be
    // added before this call.
    JxlEncoderCloseInput(encoder);
    QByteArray bytes(1 << 16, '\0');
    size_t filled = 0;
    while (true) {
        // The position is kept as an offset and the pointer is made anew on each pass, because the
        // resize below may move the buffer.
        auto *next = reinterpret_cast<uint8_t *>(bytes.data()) + filled;
        size_t room = size_t(bytes.size()) - filled;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &room);
        filled = size_t(next - reinterpret_cast<uint8_t *>(bytes.data()));
        if (status == JXL_ENC_SUCCESS)
            break;
        // Wanting more room is the one status that goes on; anything else but success discards
        // what was written so far.
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return {};
        // Doubling keeps the bytes already written and the number of passes small: 64 KiB, then
        // 128 KiB, then 256 KiB.
        bytes.resize(bytes.size() * 2);
    }
    bytes.truncate(qsizetype(filled));
    return bytes;
}

// An encoder of sRGB pictures of `size`, lossy at distance 1, with the
// settings its frames are added with: `effort` from 1 (fastest) up. No
// settings when the encoder refuses the picture's description.
struct JxlEncoding {
    std::unique_ptr<JxlEncoder, void (*)(JxlEncoder *)> encoder{JxlEncoderCreate(nullptr), JxlEncoderDestroy};
    // The settings belong to the encoder and are freed with it, so a JxlEncoding has to stay alive
    // until the last frame is added and the output is taken.
    JxlEncoderFrameSettings *settings = nullptr;
};

JxlEncoding jxlEncoding(const QSize &size, quint32 bitsPerSample, int orientation, bool animated, int effort)
{
    JxlEncoding encoding;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = quint32(size.width());
    info.ysize = quint32(size.height());
    info.bits_per_sample = bitsPerSample;
    info.orientation = JxlOrientation(orientation);
    info.have_animation = animated ? JXL_TRUE : JXL_FALSE;
    // Ten ticks a second: a frame with a duration of 1 is shown for a tenth of a second.
    info.animation.tps_numerator = 10;
    info.animation.tps_denominator = 1;
    // Lets the encoder keep the picture in its own colour space, which lossy coding relies on.
    info.uses_original_profile = JXL_FALSE;
    if (JxlEncoderSetBasicInfo(encoding.encoder.get(), &info) != JXL_ENC_SUCCESS)
        return encoding;
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    JxlEncoderSetColorEncoding(encoding.encoder.get(), &colour);
    encoding.settings = JxlEncoderFrameSettingsCreate(encoding.encoder.get(), nullptr);
    JxlEncoderSetFrameDistance(encoding.settings, 1.0f);
    JxlEncoderFrameSettingsSetOption(encoding.settings, JXL_ENC_FRAME_SETTING_EFFORT, effort);
    return encoding;
}

// ---- TIFF made by hand, little-endian -------------------------------------

struct TiffEntry {
    quint16 tag;
    quint16 type; // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG
    // Counts values, not bytes: three SHORTs have a count of 3 and a value of 6 bytes. ifdAt does
    // not compare the two, so whoever fills an entry must keep them in step.
    quint32 count;
    QByteArray value; // its bytes, little-endian
};

// A number's bytes, little- or big-endian.
template <typename Number> QByteArray bytesOf(Number value, bool bigEndian)
{
    // The length follows from the argument's type, so a caller must pass a number of exactly the
    // width the format wants; le16 and its kin fix it by their parameter.
    QByteArray bytes(sizeof value, Qt::Uninitialized);
    if (bigEndian)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray le16(quint16 v)
{
    return bytesOf(v, false);
}
QByteArray le32(quint32 v)
{
    return bytesOf(v, false);
}
TiffEntry shortEntry(quint16 tag, quint16 value)
{
    return {tag, 3, 1, le16(value)};
}
TiffEntry longEntry(quint16 tag, quint32 value)
{
    return {tag, 4, 1, le32(value)};
}
TiffEntry asciiEntry(quint16 tag, const QByteArray &text)
{
    // The count includes the closing zero that TIFF text carries, so "Canon" is counted as 6.
    return {tag, 2, quint32(text.size() + 1), text + '\0'};
}

// An IFD placed at `at`: its entries, the offset of the next IFD (none), then
// the values that do not fit in an entry. Returns the IFD's bytes.
QByteArray ifdAt(quint32 at, const std::vector<TiffEntry> &entries)
{
    // Two bytes for the number of entries, 12 for each entry and 4 for the next directory's
    // offset: three entries make 42 bytes, so in a directory placed at 8 the first outside value
    // lies at 50.
    const quint32 tableSize = 2 + quint32(entries.size()) * 12 + 4;
    QByteArray table = le16(quint16(entries.size()));
    QByteArray extra;
    for (const TiffEntry &entry : entries) {
        // Entries are written in the order given, and TIFF wants them by ascending tag, so callers
        // list them sorted.
        table += le16(entry.tag) + le16(entry.type) + le32(entry.count);
        if (entry.value.size() <= 4) {
            // A value of up to four bytes stands in the entry itself, at the left and filled up
            // with zeros; a longer one is replaced by its offset from the start of the file.
            table += entry.value + QByteArray(4 - entry.value.size(), '\0');
            continue;
        }
        table += le32(at + tableSize + quint32(extra.size()));
        extra += entry.value;
        // Padding to an even length keeps the next value on an even offset, as TIFF asks, provided
        // that the directory itself starts on one.
        if (extra.size() % 2)
            extra += '\0';
    }
    // The length depends on the entries alone, not on `at` or on the offsets stored in them. The
    // file builders rely on this when they measure a directory made with zeros before the real
    // offsets are known.
    return table + le32(0) + extra;
}

} // namespace

QImage quarteredPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Each doubled coordinate divided by the side gives 0 or 1, and together they pick red,
        // green, blue or white. With an odd side the first half gets the extra line: of 5 rows, 0
        // to 2 are the upper half.
        for (int x = 0; x < width; ++x)
            line[x] = colours[(y * 2 / height) * 2 + x * 2 / width];
    }
    return image;
}

QByteArray heicOf(const QImage &image, int orientation)
{
    return heifOf({image}, orientation, heif_compression_HEVC);
}

QByteArray heicOf(const QList<QImage> &images)
{
    return heifOf(images, 1, heif_compression_HEVC);
}

QByteArray avifOf(const QImage &image, int orientation)
{
    return heifOf({image}, orientation, heif_compression_AV1);
}

QByteArray jxlOf(const QImage &image, int orientation, int frames, bool sixteenBits)
{
    // The 16-bit format has a fourth, unused sample in each pixel, which is dropped when the rows
    // are packed below.
    const QImage rgb = image.convertToFormat(sixteenBits ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    const int channels = 3;
    const JxlEncoding encoding = jxlEncoding(rgb.size(), sixteenBits ? 16 : 8, orientation, frames > 1, 3);
    JxlEncoderFrameSettings *settings = encoding.settings;
    if (settings == nullptr)
        return {};
    const JxlPixelFormat format{channels, sixteenBits ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (int frame = 0; frame < frames; ++frame) {
        QImage shaded = rgb;
        // Later frames are plain greys, each 20 levels brighter than the one before, so a test can
        // tell them from the first picture and from each other. Frame 12 has level 240, the last
        // that stays within 255.
        if (frame > 0)
            shaded = QImage(rgb.size(), rgb.format()), shaded.fill(QColor(frame * 20, frame * 20, frame * 20));
        // The pixel format asks for no row alignment, so the rows are joined without the padding
        // that QImage puts at their ends.
        QByteArray packed;
        for (int y = 0; y < shaded.height(); ++y) {
            if (!sixteenBits) {
                packed.append(reinterpret_cast<const char *>(shaded.constScanLine(y)), qsizetype(shaded.width()) * 3);
                continue;
            }
            // RGBX64 less its X: three 16-bit samples a pixel.
            const auto *samples = reinterpret_cast<const quint16 *>(shaded.constScanLine(y));
            for (int x = 0; x < shaded.width(); ++x)
                packed.append(reinterpret_cast<const char *>(samples + 4 * x), 6);
        }
        // A duration has a meaning only in an animation, and jxlEncoding declares one under the
        // same condition.
        if (frames > 1) {
            JxlFrameHeader header;
            JxlEncoderInitFrameHeader(&header);
            header.duration = 1;
            JxlEncoderSetFrameHeader(settings, &header);
        }
        if (JxlEncoderAddImageFrame(settings, &format, packed.constData(), size_t(packed.size())) != JXL_ENC_SUCCESS)
            return {};
    }
    return encodedOutput(encoding.encoder.get());
}

QByteArray heifDeclaring(QByteArray heif, const QSize &declared)
{
    // 'ispe': its size and type, version and flags, then width and height.
    const qsizetype at = heif.indexOf("ispe");
    // The position is that of the type's four letters, with the box's size in the four bytes
    // before it. Width and height then start 8 and 12 bytes on, and the last of them ends at 16. A
    // search that found nothing gives -1 and is refused here as well.
    if (at < 4 || heif.size() < at + 16)
        return {};
    // Only the first 'ispe' is changed, and the coded picture keeps its real size, so the file
    // declares one size and holds another.
    qToBigEndian(quint32(declared.width()), heif.data() + at + 8);
    qToBigEndian(quint32(declared.height()), heif.data() + at + 12);
    return heif;
}

QByteArray be32(quint32 value)
{
    return bytesOf(value, true);
}

QByteArray box(const char *type, const QByteArray &content)
{
    // The size counts its own four bytes and the type's four: an empty box says 8. The type must
    // have exactly four letters, as nothing checks it. Boxes nest by passing finished boxes as
    // content.
    return be32(quint32(content.size() + 8)) + type + content;
}

namespace {

QByteArray be16(quint16 v)
{
    return bytesOf(v, true);
}
QByteArray fullBox(const char *type, quint8 version, const QByteArray &content)
{
    // A full box begins its content with a version byte and three bytes of flags, which are zero
    // in every box made here.
    return box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + content);
}
// A top-level box of a file libheif wrote, header included; empty when there is none.
QByteArray topLevelBox(const QByteArray &file, const char *type)
{
    for (qsizetype at = 0; at + 8 <= file.size();) {
        const quint32 size = qFromBigEndian<quint32>(file.constData() + at);
        // A size below 8 cannot cover the box's own header; stopping here also keeps a size of 0
        // from repeating the same position for ever.
        if (size < 8)
            break;
        if (file.mid(at + 4, 4) == type)
            return file.mid(at, size);
        at += size;
    }
    return {};
}
QByteArray infe(quint16 item, const char *type)
{
    // After the item's number come a zero field, the four-letter item type and an empty name,
    // which is just its closing zero.
    return fullBox("infe", 2, be16(item) + be16(0) + type + QByteArray(1, '\0'));
}

// A tile's coded picture: the single picture's 'mdat' content and its
// decoder configuration, the 'hvcC' box in its properties.
struct CodedTile {
    QByteArray coded;
    QByteArray hvcC;
};

// The coded picture of a HEIC file of one picture.
std::optional<CodedTile> codedTileOf(const QByteArray &file)
{
    // Skips the header of 'mdat' and takes all the rest as the tile, which holds only because the
    // file has a single picture. When the box is absent, the result is empty and refused below.
    const QByteArray coded = topLevelBox(file, "mdat").mid(8);
    // Steps back from the type to the size in front of it; a failed search gives -5 and is caught
    // by the test for a negative position.
    const qsizetype hvcCAt = file.indexOf("hvcC") - 4;
    if (coded.isEmpty() || hvcCAt < 0)
        return std::nullopt;
    // The box's own size says how much to take, header included, so it can be put into another
    // file's 'ipco' as it is.
    return CodedTile{coded, file.mid(hvcCAt, qFromBigEndian<quint32>(file.constData() + hvcCAt))};
}

std::optional<CodedTile> codedTile(const QImage &tile)
{
    return codedTileOf(heicOf(tile));
}

} // namespace

// Builds a large picture out of one coded tile: the tile is stored once as item 1, and item 2, the
// grid, refers to it for every cell. `declared` goes only into the grid's 'ispe' property, while
// the grid's own description has the true canvas, so a test can let the two disagree.
QByteArray heicGrid(const QByteArray &tile, const QSize &tileSize, int columns, int rows, const QSize &declared)
{
    const std::optional<CodedTile> parts = codedTileOf(tile);
    if (!parts)
        return {};
    const QByteArray &coded = parts->coded;
    const QByteArray &hvcC = parts->hvcC;
    const QSize canvas(tileSize.width() * columns, tileSize.height() * rows);
    // Rows and columns are stored less one in a single byte each, so a side can have at most 256
    // tiles.
    const QByteArray gridDescription = QByteArray(1, '\0') + QByteArray(1, '\1') + char(rows - 1) + char(columns - 1) +
                                       be32(quint32(canvas.width())) + be32(quint32(canvas.height()));
    // The reference goes from item 2 to columns times rows items, and each of them is item 1. A
    // grid of 3 by 2 lists the number 1 six times.
    QByteArray tiles = be16(2) + be16(quint16(columns * rows));
    for (int i = 0; i < columns * rows; ++i)
        tiles += be16(1);
    const QByteArray ispeTile = fullBox("ispe", 0, be32(quint32(tileSize.width())) + be32(quint32(tileSize.height())));
    const QByteArray ispeGrid = fullBox("ispe", 0, be32(quint32(declared.width())) + be32(quint32(declared.height())));
    // Properties are numbered from 1 in the order they stand in 'ipco'. Item 1 has two, the
    // decoder configuration (1, with the high bit for essential) and the tile size (2); item 2 has
    // one, the grid size (3). Reordering 'ipco' means renumbering here.
    const QByteArray iprp =
        box("iprp",
            box("ipco", hvcC + ispeTile + ispeGrid) +
                fullBox("ipma", 0, be32(2) + be16(1) + char(2) + char(0x81) + char(2) + be16(2) + char(1) + char(3)));
    const auto meta = [&](quint32 codedAt) {
        // iloc version 1: 4-byte offsets and lengths, no base offset; the
        // tile in the file, the grid's description in 'idat'.
        const QByteArray iloc = fullBox("iloc", 1,
                                        be16(0x4400) + be16(2) + be16(1) + be16(0) + be16(0) + be16(1) + be32(codedAt) +
                                            be32(quint32(coded.size())) + be16(2) + be16(1) + be16(0) + be16(1) +
                                            be32(0) + be32(quint32(gridDescription.size())));
        // The primary item is 2, the grid, so a reader shows the assembled picture and not the
        // single tile.
        return fullBox("meta", 0,
                       fullBox("hdlr", 0, QByteArray(4, '\0') + "pict" + QByteArray(13, '\0')) +
                           fullBox("pitm", 0, be16(2)) +
                           fullBox("iinf", 0, be16(2) + infe(1, "hvc1") + infe(2, "grid")) + iloc +
                           fullBox("iref", 0, box("dimg", tiles)) + iprp + box("idat", gridDescription));
    };
    const QByteArray ftyp = topLevelBox(tile, "ftyp");
    // 'meta' stores where the tile's bytes lie, but that place depends on the length of 'meta'
    // itself. Its fields have fixed widths, so one made with 0 has the final length; the 8 is the
    // header of 'mdat'.
    const quint32 codedAt = quint32(ftyp.size() + meta(0).size() + 8);
    return ftyp + meta(codedAt) + box("mdat", coded);
}

QByteArray heicTiled(const QImage &picture, int tileSide)
{
    // Rounds up, so that a partly filled tile counts: a width of 100 with tiles of 64 needs two
    // columns. The tile side must be above zero.
    const int columns = (picture.width() + tileSide - 1) / tileSide;
    const int rows = (picture.height() + tileSide - 1) / tileSide;
    // Up to 100 tiles bring at most 100 configurations and two sizes, so the highest property
    // number is 102 and fits beside the essential bit, which leaves 7 bits.
    const int tiles = columns * rows;
    // Item and property numbers fit the boxes' smallest fields.
    if (tiles > 100)
        return {};
    std::vector<CodedTile> coded;
    // Each distinct decoder configuration is kept once, and tiles with equal bytes share it; the
    // position in this list plus one is its property number.
    QList<QByteArray> configurations;
    for (int i = 0; i < tiles; ++i) {
        // The tiles past the picture's right and bottom edges are cut by the canvas.
        const std::optional<CodedTile> tile =
            codedTile(picture.copy((i % columns) * tileSide, (i / columns) * tileSide, tileSide, tileSide));
        if (!tile)
            return {};
        if (!configurations.contains(tile->hvcC))
            configurations.append(tile->hvcC);
        coded.push_back(*tile);
    }
    // Each tile: its configuration (essential), then the tiles' size, whose
    // property follows the configurations.
    QByteArray associations;
    // With a single configuration the first tile gets item 1, two properties, 0x81 for the
    // configuration and 2 for the tile size.
    for (int i = 0; i < tiles; ++i)
        associations += be16(quint16(i + 1)) + char(2) +
                        char(0x80 | (configurations.indexOf(coded[size_t(i)].hvcC) + 1)) +
                        char(configurations.size() + 1);
    // The grid's item follows the tiles, which are 1 to `tiles`. Its size is the last property,
    // after the configurations and the tile size, so the list below must be put together in just
    // that order.
    const quint16 grid = quint16(tiles + 1);
    associations += be16(grid) + char(1) + char(configurations.size() + 2);
    QByteArray properties = configurations.join();
    properties += fullBox("ispe", 0, be32(quint32(tileSide)) + be32(quint32(tileSide)));
    properties += fullBox("ispe", 0, be32(quint32(picture.width())) + be32(quint32(picture.height())));
    const QByteArray iprp =
        box("iprp", box("ipco", properties) + fullBox("ipma", 0, be32(quint32(tiles + 1)) + associations));
    const QByteArray gridDescription = QByteArray(1, '\0') + QByteArray(1, '\1') + char(rows - 1) + char(columns - 1) +
                                       be32(quint32(picture.width())) + be32(quint32(picture.height()));
    // Readers fill the grid row by row from this list, so the tiles have to be named in the order
    // in which they were cut from the picture.
    QByteArray references = be16(grid) + be16(quint16(tiles));
    QByteArray entries = infe(grid, "grid");
    for (int i = 0; i < tiles; ++i) {
        references += be16(quint16(i + 1));
        entries += infe(quint16(i + 1), "hvc1");
    }
    const auto meta = [&](quint32 codedAt) {
        // iloc version 1: 4-byte offsets and lengths, no base offset; each
        // tile in the file, the grid's description in 'idat'.
        QByteArray locations = be16(0x4400) + be16(quint16(tiles + 1));
        for (int i = 0; i < tiles; ++i) {
            locations += be16(quint16(i + 1)) + be16(0) + be16(0) + be16(1) + be32(codedAt) +
                         be32(quint32(coded[size_t(i)].coded.size()));
            // The parameter is the lambda's own copy and moves on by each tile's length, so the
            // places match the tiles joined in the same order below. Tiles of 500 and 300 bytes
            // starting at 1000 are placed at 1000 and 1500.
            codedAt += quint32(coded[size_t(i)].coded.size());
        }
        locations += be16(grid) + be16(1) + be16(0) + be16(1) + be32(0) + be32(quint32(gridDescription.size()));
        return fullBox("meta", 0,
                       fullBox("hdlr", 0, QByteArray(4, '\0') + "pict" + QByteArray(13, '\0')) +
                           fullBox("pitm", 0, be16(grid)) + fullBox("iinf", 0, be16(quint16(tiles + 1)) + entries) +
                           fullBox("iloc", 1, locations) + fullBox("iref", 0, box("dimg", references)) + iprp +
                           box("idat", gridDescription));
    };
    QByteArray data;
    for (const CodedTile &tile : coded)
        data += tile.coded;
    // A small corner of the picture is encoded just to borrow the 'ftyp' that libheif writes for
    // HEIC.
    const QByteArray ftyp = topLevelBox(heicOf(picture.copy(0, 0, 64, 64)), "ftyp");
    // As in heicGrid, a first 'meta' made with 0 gives the length; the number of tiles does not
    // change between the two calls, so neither does the size.
    const quint32 codedAt = quint32(ftyp.size() + meta(0).size() + 8);
    return ftyp + meta(codedAt) + box("mdat", data);
}

// Makes the signature and the start of a header, with no picture data behind it, for tests of what
// a reader does with the declared size alone. The sides must lie between 1 and 2 to the power of
// 30, as each is stored less one in 30 bits.
QByteArray jxlHeaderDeclaring(const QSize &declared)
{
    BitWriter bits;
    bits.put(0, 1); // not a small size
    bits.put(3, 2); // height - 1 in 30 bits
    bits.put(quint32(declared.height() - 1), 30);
    bits.put(0, 3); // no ratio: the width follows
    bits.put(3, 2);
    bits.put(quint32(declared.width() - 1), 30);
    bits.put(1, 1); // every other field default
    bits.put(0, 16);
    // The fields add up to 85 bits, which fill 11 bytes with three spare zero bits; with the
    // signature the result has 13 bytes.
    return QByteArray::fromHex("ff0a") + bits.bytes();
}

QByteArray svgDrawing(const QString &rootAttributes)
{
    // The root's attributes come from the caller, who thereby decides the size and the view box.
    // The four squares cover 0 to 100 both ways and have the colours of quarteredPicture in the
    // same places, so quarterColours reads RG/BW when the whole drawing is shown upright.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- four quarters -->\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" %1>\n"
                          "<rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>\n"
                          "<rect x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#00ff00\"/>\n"
                          "<rect x=\"0\" y=\"50\" width=\"50\" height=\"50\" fill=\"#0000ff\"/>\n"
                          "<rect x=\"50\" y=\"50\" width=\"50\" height=\"50\" fill=\"#ffffff\"/>\n"
                          "</svg>\n")
        .arg(rootAttributes)
        .toUtf8();
}

QByteArray dngFile(const QByteArray &preview, const QSize &previewSize, int orientation, const QSize &sensor)
{
    // The length is given because the text ends in a zero byte that belongs to the signature. The
    // first directory follows right after these 8 bytes, hence the 8 in ifdAt below.
    const QByteArray header = QByteArray("II*\0", 4) + le32(8);
    const quint32 sensorBytes = quint32(sensor.width()) * quint32(sensor.height()) * 2;
    // IFD0 is the sensor's, with the preview in a sub-IFD after it; the
    // offsets are laid out in a first pass with zeros.
    const auto sensorIfd = [&](quint32 sensorAt, quint32 previewIfdAt) {
        std::vector<TiffEntry> entries{
            longEntry(254, 0),
            longEntry(256, quint32(sensor.width())),
            longEntry(257, quint32(sensor.height())),
            shortEntry(258, 16),
            shortEntry(259, 1),
            shortEntry(262, 32803),
            asciiEntry(271, "Veskarin"),
            asciiEntry(272, "Fixture"),
            longEntry(273, sensorAt),
            shortEntry(274, quint16(orientation)),
            shortEntry(277, 1),
            longEntry(278, quint32(sensor.height())),
            longEntry(279, sensorBytes),
            shortEntry(284, 1),
        };
        // Without a preview the pointer to its directory is left out, and its size counts as 0
        // below. The entry has to come here, between 284 and 33421, to keep the tags ascending.
        if (!preview.isEmpty())
            entries.push_back(longEntry(330, previewIfdAt));
        entries.push_back({33421, 3, 2, le16(2) + le16(2)});
        entries.push_back({33422, 1, 4, QByteArray::fromHex("00010102")});
        entries.push_back({50706, 1, 4, QByteArray::fromHex("01040000")});
        entries.push_back(asciiEntry(50708, "Veskarin Fixture"));
        return ifdAt(8, entries);
    };
    const auto previewIfd = [&](quint32 at, quint32 previewAt) {
        return ifdAt(at, {longEntry(254, 1),
                          longEntry(256, quint32(previewSize.width())),
                          longEntry(257, quint32(previewSize.height())),
                          {258, 3, 3, le16(8) + le16(8) + le16(8)},
                          shortEntry(259, 7),
                          shortEntry(262, 6),
                          longEntry(273, previewAt),
                          shortEntry(277, 3),
                          longEntry(278, quint32(previewSize.height())),
                          longEntry(279, quint32(preview.size()))});
    };
    // The parts follow each other as header, sensor directory, preview directory, preview, sensor
    // data. Each offset is the one before plus that part's length, measured on a directory made
    // with zeros.
    const quint32 previewIfdAt = 8 + quint32(sensorIfd(0, 0).size());
    const quint32 previewIfdSize = preview.isEmpty() ? 0 : quint32(previewIfd(0, 0).size());
    const quint32 previewAt = previewIfdAt + previewIfdSize;
    const quint32 sensorAt = previewAt + quint32(preview.size());
    // A sensor larger than a megapixel declares its size and holds nothing.
    const bool withData = qint64(sensor.width()) * sensor.height() <= 1024 * 1024;
    // A sensor of exactly 1024 by 1024 still gets its samples; above that the file ends with the
    // preview, though its directory goes on declaring the full size. Huge sizes can thus be tested
    // without huge files.
    QByteArray sensorData(withData ? qsizetype(sensorBytes) : 0, Qt::Uninitialized);
    // The samples climb in steps of 37 and wrap at 4096, the same on every run: 0, 37, 74, and
    // sample 111 is 4107 less 4096, so 11.
    for (qsizetype i = 0; i + 1 < sensorData.size(); i += 2)
        qToLittleEndian(quint16(((i / 2) * 37) % 4096), sensorData.data() + i);
    QByteArray file = header + sensorIfd(sensorAt, previewIfdAt);
    // The parts must be joined in the order the offsets were counted in; a change to one needs the
    // same change to the other.
    if (!preview.isEmpty())
        file += previewIfd(previewIfdAt, previewAt) + preview;
    return file + sensorData;
}

namespace {

// The start of a lossless JPEG as the sensor data of a camera's raw file:
// one Huffman table, a frame of `components` interleaved columns of 14 bits,
// and the start of its scan; what LibRaw reads to learn the sensor's size.
QByteArray losslessJpegHeader(const QSize &frame, int components)
{
    QByteArray huffman = QByteArray::fromHex("00") + QByteArray(16, '\0') + QByteArray(1, '\0');
    // Byte 0 names the table, and the 16 bytes after it count the codes of each length from one
    // bit up, so index 1 is the count of one-bit codes. The last byte is the value that this code
    // stands for.
    huffman[1] = 1; // one code of one bit, for the difference 0
    // The segment's length counts itself but not its marker: 8 bytes and three for each component,
    // so 14 for two. Height comes before width in a JPEG frame.
    QByteArray sof = be16(quint16(8 + 3 * components)) + char(14) + be16(quint16(frame.height())) +
                     be16(quint16(frame.width())) + char(components);
    for (int c = 1; c <= components; ++c)
        sof += QByteArray(1, char(c)) + char(0x11) + char(0);
    QByteArray sos = be16(quint16(6 + 2 * components)) + char(components);
    for (int c = 1; c <= components; ++c)
        sos += QByteArray(1, char(c)) + char(0);
    sos += QByteArray::fromHex("010000");
    // The lengths for the Huffman table and the scan are reckoned the same way: the table's 18
    // bytes are declared as 20, and a scan of two components as 10.
    return QByteArray::fromHex("ffd8ffc4") + be16(quint16(2 + huffman.size())) + huffman + QByteArray::fromHex("ffc3") +
           sof + QByteArray::fromHex("ffda") + sos;
}

} // namespace

// Lays the file out as a 16-byte header, the preview's directory, the preview, a padding byte when
// its length is odd, the raw data's directory and the sensor data, which is a lossless JPEG header
// followed by 64 zero bytes.
QByteArray cr2File(const QByteArray &preview, const QSize &previewSize, int orientation)
{
    // The header: TIFF's, then "CR", the format's version 2.0 and where the
    // raw data's directory is.
    const QByteArray sensor = losslessJpegHeader(QSize(32, 48), 2) + QByteArray(64, '\0');
    const auto previewIfd = [&](quint32 previewAt, quint32 rawIfdAt) {
        QByteArray ifd = ifdAt(16, {longEntry(256, quint32(previewSize.width())),
                                    longEntry(257, quint32(previewSize.height())),
                                    {258, 3, 3, le16(8) + le16(8) + le16(8)},
                                    shortEntry(259, 6),
                                    asciiEntry(271, "Canon"),
                                    asciiEntry(272, "Canon EOS 5D Mark II"),
                                    longEntry(273, previewAt),
                                    shortEntry(274, quint16(orientation)),
                                    longEntry(279, quint32(preview.size()))});
        // The next directory is the raw data's, as in the camera's files.
        const qsizetype next = 2 + 9 * 12;
        // ifdAt leaves the next directory's offset at zero, so it is overwritten here. It stands
        // after the 2-byte count and nine entries of 12 bytes, at 110; an entry added above or
        // taken away must change the 9 as well.
        qToLittleEndian(rawIfdAt, ifd.data() + next);
        return ifd;
    };
    const auto rawIfd = [&](quint32 at, quint32 sensorAt) {
        return ifdAt(at, {shortEntry(259, 6),
                          longEntry(273, sensorAt),
                          longEntry(279, quint32(sensor.size())),
                          {50752, 3, 3, le16(1) + le16(32) + le16(32)}});
    };
    const quint32 previewAt = 16 + quint32(previewIfd(0, 0).size());
    // An odd preview is followed by one padding byte, so that the raw directory starts on an even
    // offset: 101 bytes take up 102. The same test decides below whether the byte is written.
    const quint32 rawIfdAt = previewAt + quint32(preview.size()) + (preview.size() % 2 ? 1 : 0);
    const quint32 sensorAt = rawIfdAt + quint32(rawIfd(0, 0).size());
    QByteArray file = QByteArray("II*\0", 4) + le32(16) + QByteArray("CR\x02\0", 4) + le32(rawIfdAt);
    file += previewIfd(previewAt, rawIfdAt) + preview;
    if (preview.size() % 2)
        file += '\0';
    return file + rawIfd(rawIfdAt, sensorAt) + sensor;
}

QByteArray greyTiff(const QSize &size, int bits, const QByteArray &make)
{
    // `bits` is the depth of a sample and is meant to be 8 or 16, as the samples are written below
    // as one byte or two.
    const quint32 rowBytes = quint32(size.width()) * quint32(bits / 8);
    const quint32 dataBytes = rowBytes * quint32(size.height());
    const auto ifd = [&](quint32 dataAt) {
        std::vector<TiffEntry> entries{longEntry(256, quint32(size.width())), longEntry(257, quint32(size.height())),
                                       shortEntry(258, quint16(bits)), shortEntry(259, 1), shortEntry(262, 1)};
        // The make is optional and has to be added at this point, between tags 262 and 273,
        // because the entries must stay in ascending order.
        if (!make.isEmpty())
            entries.push_back(asciiEntry(271, make));
        entries.push_back(longEntry(273, dataAt));
        entries.push_back(shortEntry(277, 1));
        // All rows form a single strip, so one offset and one byte count describe the whole
        // picture.
        entries.push_back(longEntry(278, quint32(size.height())));
        entries.push_back(longEntry(279, dataBytes));
        return ifdAt(8, entries);
    };
    // The directory is measured with an offset of zero, and the samples start right after it; the
    // 8 is the file's header.
    const quint32 dataAt = 8 + quint32(ifd(0).size());
    QByteArray data(qsizetype(dataBytes), Qt::Uninitialized);
    // A ramp from black on the left to white on the right, the same on every row.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Three 16-bit pixels get 0, 32767 and 65535. The multiplication is done in 64 bits,
            // since a wide row times 65535 would overflow 32, and a picture one pixel wide divides
            // by 1 instead of 0.
            const quint32 level = quint32(qint64(x) * ((1 << bits) - 1) / std::max(1, size.width() - 1));
            char *at = data.data() + qsizetype(y) * rowBytes + qsizetype(x) * (bits / 8);
            if (bits == 16)
                qToLittleEndian(quint16(level), at);
            else
                *at = char(level);
        }
    }
    return QByteArray("II*\0", 4) + le32(8) + ifd(dataAt) + data;
}

namespace {

// `windowBits` also chooses the wrapping: zlib writes its own header for MAX_WBITS and a gzip
// header when 16 is added. A failure gives an empty array.
QByteArray deflated(const QByteArray &bytes, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the most that this input can need, so a single deflate call with Z_FINISH
    // has room to complete.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    // The field of zlib may lack a const, but deflate only reads its input.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // Cuts the array to what was really written; the total is read before deflateEnd closes the
    // stream, which happens whether or not deflate reached the end.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QByteArray gzipped(const QByteArray &bytes)
{
    return deflated(bytes, 16 + MAX_WBITS);
}

QByteArray zlibCompressed(const QByteArray &bytes)
{
    return deflated(bytes, MAX_WBITS);
}

QByteArray jxlWithLayers(const QImage &first, int layers)
{
    const QImage rgb = first.convertToFormat(QImage::Format_RGB888);
    // Declared as an animation so that the frames may carry a duration, and encoded at the lowest
    // effort because there may be a great many of them.
    const JxlEncoding encoding = jxlEncoding(rgb.size(), 8, 1, true, 1);
    JxlEncoderFrameSettings *settings = encoding.settings;
    if (settings == nullptr)
        return {};
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    // Layer 0 is the full picture and does not count as one of `layers`, so the file holds one
    // frame more than that number.
    for (int layer = 0; layer <= layers; ++layer) {
        JxlFrameHeader header;
        JxlEncoderInitFrameHeader(&header);
        // Every layer lasts no time: all of them make the first picture shown.
        header.duration = 0;
        QByteArray pixels;
        if (layer == 0) {
            for (int y = 0; y < rgb.height(); ++y)
                pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        } else {
            header.layer_info.have_crop = JXL_TRUE;
            // Each further layer replaces one pixel of the top row, moving right and starting over
            // at the edge: in a picture 8 wide, layer 9 lands in column 1 again.
            header.layer_info.crop_x0 = layer % rgb.width();
            header.layer_info.crop_y0 = 0;
            header.layer_info.xsize = 1;
            header.layer_info.ysize = 1;
            header.layer_info.blend_info.blendmode = JXL_BLEND_REPLACE;
            // One grey pixel, three bytes, which must agree with the crop of 1 by 1, since the
            // encoder expects exactly the samples of the cropped area.
            pixels = QByteArray::fromHex("808080");
        }
        JxlEncoderSetFrameHeader(settings, &header);
        if (JxlEncoderAddImageFrame(settings, &format, pixels.constData(), size_t(pixels.size())) != JXL_ENC_SUCCESS)
            return {};
    }
    return encodedOutput(encoding.encoder.get());
}

QByteArray scrambled(QByteArray bytes, qsizetype from, qsizetype length)
{
    // The fixed seed gives the same damage on every run, so a failing test can be repeated.
    QRandomGenerator random(11);
    // The end is cut to the array's length, and a start at or past it changes nothing; the start
    // must not be negative. The array is the function's own copy, so the caller's bytes stay
    // whole.
    for (qsizetype at = from; at < std::min(bytes.size(), from + length); ++at)
        bytes[at] = char(random.bounded(256));
    return bytes;
}

QString quarterColours(const QImage &image)
{
    const auto letter = [&](int qx, int qy) {
        // Takes the middle of each quarter, well away from the borders where lossy coding mixes
        // colours: at a width of 100 the columns are 25 and 75.
        const QColor c = image.pixelColor(image.width() * (2 * qx + 1) / 4, image.height() * (2 * qy + 1) / 4);
        // The limits leave room for what lossy coding and colour conversion change. A channel from
        // 75 to 180 is neither high nor low, so its quarter reads as a question mark.
        const auto high = [](int v) { return v > 180; };
        const auto low = [](int v) { return v < 75; };
        if (high(c.red()) && low(c.green()) && low(c.blue()))
            return QLatin1Char('R');
        if (low(c.red()) && high(c.green()) && low(c.blue()))
            return QLatin1Char('G');
        if (low(c.red()) && low(c.green()) && high(c.blue()))
            return QLatin1Char('B');
        if (high(c.red()) && high(c.green()) && high(c.blue()))
            return QLatin1Char('W');
        return QLatin1Char('?');
    };
    // Upper row first, left to right: quarteredPicture gives RG/BW when upright and WB/GR when
    // turned by 180 degrees, so one comparison shows how a picture was oriented.
    return QString(letter(0, 0)) + letter(1, 0) + QLatin1Char('/') + letter(0, 1) + letter(1, 1);
}

} // namespace testing
