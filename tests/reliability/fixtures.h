// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Damaged, hostile and oversized files, made byte by byte in the tests so
// that each one breaks exactly what its name says.

#include "support/files.h"
#include "support/pictures.h"
#include "system/filenames.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstdio>

namespace reliability {

// The bytes of a string literal, NUL bytes inside it included.
template <std::size_t N> QByteArray literalBytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

// By the name's own bytes, as the program opens it: names need not be UTF-8.
inline QByteArray readFile(const QString &path)
{
    QFile file;
    FILE *stream = std::fopen(sys::encodeFileName(path).constData(), "rb");
    if (!stream)
        return QByteArray();
    const QByteArray bytes = file.open(stream, QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    std::fclose(stream);
    return bytes;
}

inline QByteArray noise(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// ---- PNG made by hand -----------------------------------------------------

inline std::uint32_t crc32(const QByteArray &bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ std::uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline QByteArray bigEndian32(std::uint32_t value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian32(std::uint32_t(data.size())) + typed + bigEndian32(crc32(typed));
}

inline QByteArray pngHeader(std::uint32_t width, std::uint32_t height)
{
    // 8-bit greyscale, deflate, no filter variants, not interlaced.
    const QByteArray ihdr = bigEndian32(width) + bigEndian32(height) + QByteArray::fromHex("0800000000");
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr);
}

// Writes deflate's bit stream: fields least significant bit first, Huffman
// codes most significant bit first.
class BitWriter {
public:
    void bits(std::uint32_t value, int count)
    {
        pending_ |= std::uint64_t(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            bytes_.append(char(pending_ & 0xFF));
            pending_ >>= 8;
            used_ -= 8;
        }
    }
    void code(std::uint32_t code, int length)
    {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
    QByteArray finish()
    {
        if (used_ > 0)
            bytes_.append(char(pending_ & 0xFF));
        used_ = 0;
        pending_ = 0;
        return bytes_;
    }

private:
    QByteArray bytes_;
    std::uint64_t pending_ = 0;
    int used_ = 0;
};

// The zlib stream of `count` zero bytes in one dynamic Huffman block whose
// codes are one and two bits long: a zero literal, then matches of 258 bytes
// at distance 1, each costing two bits. That is how a file of a few hundred
// kilobytes unpacks to a gigabyte.
inline QByteArray zlibOfZeros(std::uint64_t count)
{
    BitWriter out;
    out.bits(1, 1); // the last block
    out.bits(2, 2); // dynamic Huffman codes
    out.bits(286 - 257, 5);
    out.bits(1 - 1, 5);
    out.bits(18 - 4, 4);
    // Code lengths of the code-length alphabet, in deflate's order
    // 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: only 18, 2 and 1 are used.
    for (const int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2})
        out.bits(std::uint32_t(length), 3);
    // Canonical codes: 18 -> 0, 1 -> 10, 2 -> 11.
    const auto length1 = [&] { out.code(0b10, 2); };
    const auto length2 = [&] { out.code(0b11, 2); };
    const auto zeros = [&](int run) {
        out.code(0b0, 1);
        out.bits(std::uint32_t(run - 11), 7);
    };
    length2();  // literal 0
    zeros(138); // literals 1..138
    zeros(117); // literals 139..255
    length2();  // end of block
    zeros(28);  // lengths 257..284
    length1();  // length 285 (a match of 258)
    length1();  // distance 1
    // Literal/length codes: 285 -> 0, literal 0 -> 10, end of block -> 11.
    // The one distance code is 0.
    const std::uint64_t literals = 1 + (count - 1) % 258;
    for (std::uint64_t i = 0; i < literals; ++i)
        out.code(0b10, 2);
    for (std::uint64_t i = 0; i < (count - literals) / 258; ++i)
        out.bits(0, 2);
    out.code(0b11, 2);

    const std::uint32_t adler = std::uint32_t((count % 65521) << 16) | 1u;
    return QByteArray::fromHex("7801") + out.finish() + bigEndian32(adler);
}

// A real picture of width x height black pixels: every byte of it decodes.
inline QByteArray plainPng(std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t rawBytes = std::uint64_t(height) * (1 + std::uint64_t(width));
    return pngHeader(width, height) + pngChunk("IDAT", zlibOfZeros(rawBytes)) + pngChunk("IEND", {});
}

// A PNG that declares its size, with a first piece of image data and then
// nothing more; `junk` bytes of noise make up that data where asked.
inline QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height, const QByteArray &junk = {})
{
    const QByteArray data = junk.isEmpty() ? zlibOfZeros(1024) : junk;
    return pngHeader(width, height) + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

// ---- GIF and JPEG headers -------------------------------------------------

inline QByteArray littleEndian16(std::uint16_t value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray littleEndian32(std::uint32_t value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A GIF whose screen and first frame are width x height (GIF's fields are
// 16 bits wide, so 65535 is the most a GIF can declare), with one pixel of data.
inline QByteArray gifDeclaring(std::uint16_t width, std::uint16_t height)
{
    const QByteArray size = littleEndian16(width) + littleEndian16(height);
    return QByteArray("GIF89a") + size + QByteArray::fromHex("000000") + QByteArray::fromHex("2c00000000") + size +
           QByteArray::fromHex("00"
                               "02024c0100"
                               "3b");
}

// A baseline JPEG whose frame header is rewritten to claim width x height.
inline QByteArray withClaimedSize(QByteArray jpeg, std::uint16_t width, std::uint16_t height)
{
    const qsizetype frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    if (frame < 0)
        return {};
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

// A small real JPEG that claims to be width x height.
inline QByteArray jpegClaiming(std::uint16_t width, std::uint16_t height)
{
    return withClaimedSize(testing::encodePicture(testing::busyPicture(32, 32), "JPEG"), width, height);
}

// ---- A progressive JPEG of many near-empty scans ----------------------------

inline QByteArray jpegSegment(std::uint8_t marker, const QByteArray &body)
{
    QByteArray bytes = QByteArray::fromHex("ff") + char(marker);
    bytes += char((body.size() + 2) >> 8);
    bytes += char((body.size() + 2) & 0xFF);
    return bytes + body;
}

// A progressive JPEG of width x height pixels, every sample grey, made of
// `scans` scans that follow the rules of the format: one DC scan over all
// components, then for each component and each of its 63 AC coefficients a
// first scan and 13 refinements (so 14 + 882 per component at most). Each
// Huffman table has one code, of one bit: the DC value 0, and an end-of-band
// run of 16384 blocks (with 14 more bits). All data bits are 0, so a DC scan
// costs a bit a block and an AC scan 15 bits for 16384 blocks: a large
// picture of thousands of scans fits in a few hundred kilobytes, while a
// decoder runs over every block once a scan.
inline QByteArray progressiveJpegWithScans(int width, int height, int components, int scans)
{
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    QByteArray jpeg = QByteArray::fromHex("ffd8");
    jpeg += jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame = QByteArray(1, char(8)) + char(height >> 8) + char(height & 0xFF) + char(width >> 8) +
                       char(width & 0xFF) + char(components);
    for (int c = 0; c < components; ++c)
        frame += QByteArray(1, char(c + 1)) + char(0x11) + char(0);
    jpeg += jpegSegment(0xC2, frame);
    QByteArray oneCode(16, '\0');
    oneCode[0] = 1;
    jpeg += jpegSegment(0xC4, QByteArray(1, '\x00') + oneCode + QByteArray(1, '\x00'));
    jpeg += jpegSegment(0xC4, QByteArray(1, '\x10') + oneCode + QByteArray(1, '\xe0'));
    const auto scan = [&](int first, int count, int spectralStart, int high, int low, qint64 bits) {
        QByteArray header(1, char(count));
        for (int c = first; c < first + count; ++c)
            header += QByteArray(1, char(c + 1)) + char(0);
        header += QByteArray(1, char(spectralStart)) + char(spectralStart) + char((high << 4) | low);
        jpeg += jpegSegment(0xDA, header) + QByteArray(qsizetype((bits + 7) / 8), '\0');
    };
    scan(0, components, 0, 0, 0, blocks * components);
    int made = 1;
    const qint64 bandBits = (blocks + 16383) / 16384 * 15;
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k <= 63; ++k) {
            // The band's first scan keeps its top bits from bit 13 up, each
            // refinement one bit more.
            for (int low = 13; low >= 0 && made < scans; --low, ++made)
                scan(c, 1, k, low == 13 ? 0 : low + 1, low, bandBits);
        }
    }
    return jpeg + QByteArray::fromHex("ffd9");
}

// ---- Pictures inside other files ------------------------------------------

// The PNG with `count` compressed text chunks after its header, each holding
// `compressed` (a zlib stream) as its text: zTXt chunks, or iTXt chunks
// marked compressed.
inline QByteArray pngWithCompressedText(const QByteArray &png, int count, const QByteArray &compressed,
                                        bool international)
{
    const QByteArray chunk = international ? pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + compressed)
                                           : pngChunk("zTXt", QByteArray("Comment\0\0", 9) + compressed);
    // After the signature (8 bytes) and the header chunk (25 bytes).
    return png.left(33) + chunk.repeated(count) + png.mid(33);
}

// An ICO file holding one picture, `inner` (a PNG, or a bitmap without its
// file header), whose directory entry says 256 x 256.
inline QByteArray icoAround(const QByteArray &inner)
{
    return littleEndian16(0) + littleEndian16(1) + littleEndian16(1) + QByteArray::fromHex("00000000") +
           littleEndian16(1) + littleEndian16(32) + littleEndian32(std::uint32_t(inner.size())) + littleEndian32(22) +
           inner;
}

// A bitmap's info header declaring width x height (its height doubled, as an
// icon's bitmap counts its transparency mask), with four pixels of data.
inline QByteArray bitmapInfoDeclaring(std::uint32_t width, std::uint32_t height)
{
    return littleEndian32(40) + littleEndian32(width) + littleEndian32(height * 2) + littleEndian16(1) +
           littleEndian16(32) + QByteArray(24, '\0') + QByteArray(16, '\x7f');
}

// The JPEG with an Exif segment holding `tiff` (a TIFF header and its IFDs)
// right after its start-of-image marker.
inline QByteArray jpegWithExif(const QByteArray &jpeg, const QByteArray &tiff)
{
    return jpeg.left(2) + jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + tiff) + jpeg.mid(2);
}

// A little-endian TIFF structure of two IFDs, as a camera writes EXIF data:
// IFD0 for the picture, without an orientation, and IFD1 for its thumbnail,
// turned `thumbnailOrientation`.
inline QByteArray exifWithThumbnailOrientation(std::uint16_t thumbnailOrientation)
{
    const QByteArray header = QByteArray("II*\0", 4) + littleEndian32(8);
    // One entry each: IFD0 the picture's width, IFD1 the orientation.
    const QByteArray ifd0 = littleEndian16(1) + littleEndian16(0x0100) + littleEndian16(3) + littleEndian32(1) +
                            littleEndian16(64) + littleEndian16(0) + littleEndian32(8 + 18);
    const QByteArray ifd1 = littleEndian16(1) + littleEndian16(0x0112) + littleEndian16(3) + littleEndian32(1) +
                            littleEndian16(thumbnailOrientation) + littleEndian16(0) + littleEndian32(0);
    return header + ifd0 + ifd1;
}

} // namespace reliability
