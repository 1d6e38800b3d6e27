// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picturecontainers.h"

#include "formats/boundedbytes.h"
#include "formats/picture.h"
#include "formats/picturefit.h"
#include "formats/pngdecode.h"

#include <QList>
#include <QSize>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace formats::containers {

namespace {

constexpr qsizetype SignatureBytes = 8;
constexpr qsizetype ChunkHeaderBytes = 8;
constexpr qsizetype ChunkCrcBytes = 4;
// A keyword is 1 to 79 bytes, then its zero; then iTXt's compression flag.
constexpr qsizetype KeywordAndFlagBytes = 81;

bool startsWith(QByteArrayView bytes, QByteArrayView signature)
{
    return bytes.size() >= signature.size() && bytes.first(signature.size()) == signature;
}

bool isIco(QByteArrayView head)
{
    // Reserved 0, type 1 (icon) or 2 (cursor), at least one picture.
    const BoundedBytes bytes(head, false);
    return bytes.u16(0) == std::uint16_t(0) && (bytes.u16(2) == std::uint16_t(1) || bytes.u16(2) == std::uint16_t(2)) &&
           bytes.u16(4).value_or(0) > 0;
}

bool isIcns(QByteArrayView head)
{
    return startsWith(head, "icns");
}

struct Chunk {
    qint64 at = 0; // where its length field is
    quint32 length = 0;
    QByteArray type;
    [[nodiscard]] qint64 end() const { return at + ChunkHeaderBytes + length + ChunkCrcBytes; }
};

// The next chunk's header at `at`, nothing at the end of what can be read.
std::optional<Chunk> chunkAt(const ReadAt &readAt, qint64 at)
{
    const QByteArray header = readAt(at, ChunkHeaderBytes);
    if (header.size() < ChunkHeaderBytes)
        return std::nullopt;
    return Chunk{at, qFromBigEndian<quint32>(header.constData()), header.sliced(4, 4)};
}

bool isEnd(const Chunk &chunk)
{
    return chunk.type == "IEND" || chunk.type == "MEND";
}

// zTXt is compressed by definition; iTXt says so in the flag after its keyword.
bool isCompressedText(const Chunk &chunk, const ReadAt &readAt)
{
    if (chunk.type == "zTXt")
        return true;
    if (chunk.type != "iTXt")
        return false;
    const QByteArray start = readAt(chunk.at + ChunkHeaderBytes, std::min<qint64>(chunk.length, KeywordAndFlagBytes));
    const qsizetype zero = start.indexOf('\0');
    // Cut short, the flag cannot be read: taken for compressed.
    return zero < 0 || zero + 1 >= start.size() || start[zero + 1] != '\0';
}

template <typename Visit> void forEachChunk(const ReadAt &readAt, Visit visit)
{
    for (std::optional<Chunk> chunk = chunkAt(readAt, SignatureBytes); chunk; chunk = chunkAt(readAt, chunk->end())) {
        if (!visit(*chunk) || isEnd(*chunk))
            return;
    }
}

ReadAt readerOf(QByteArrayView bytes)
{
    return [bytes](qint64 offset, qint64 length) {
        if (offset < 0 || offset >= bytes.size() || length <= 0)
            return QByteArray();
        return bytes.sliced(qsizetype(offset), qsizetype(std::min<qint64>(length, bytes.size() - offset)))
            .toByteArray();
    };
}

QSize chunkStreamPictureSize(const Chunk &chunk, const ReadAt &readAt)
{
    if (chunk.type != "IHDR" && chunk.type != "MHDR" && chunk.type != "JHDR")
        return {};
    const QByteArray size = readAt(chunk.at + ChunkHeaderBytes, 8);
    if (size.size() < 8)
        return {};
    // Past what a QSize holds, a side is as good as the largest one.
    const auto side = [](quint32 value) { return int(std::min<quint32>(value, 0x7FFFFFFF)); };
    return QSize(side(qFromBigEndian<quint32>(size.constData())), side(qFromBigEndian<quint32>(size.constData() + 4)));
}

QList<QSize> chunkStreamSizes(QByteArrayView stream)
{
    QList<QSize> sizes;
    const ReadAt readAt = readerOf(stream);
    forEachChunk(readAt, [&](const Chunk &chunk) {
        if (const QSize size = chunkStreamPictureSize(chunk, readAt); size.isValid())
            sizes.append(size);
        return true;
    });
    return sizes;
}

// One picture of an ICO or CUR file: where its data is and how long it is.
struct IconEntry {
    qsizetype directoryAt;
    quint32 length;
    quint32 offset;
};

QList<IconEntry> icoEntries(QByteArrayView file)
{
    const BoundedBytes bytes(file, false);
    QList<IconEntry> entries;
    const int count = bytes.u16(4).value_or(0);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + qsizetype(i) * 16;
        const auto length = bytes.u32(at + 8), offset = bytes.u32(at + 12);
        if (!length || !offset)
            break;
        entries.append({at, *length, *offset});
    }
    return entries;
}

QByteArrayView entryData(QByteArrayView file, quint32 offset, quint32 length)
{
    if (offset >= file.size())
        return {};
    return file.sliced(offset, std::min<qsizetype>(length, file.size() - offset));
}

// A picture stored as a bitmap without its file header: the info header's
// sides, the height counting the transparency mask below the picture.
QSize bitmapSize(QByteArrayView data)
{
    const BoundedBytes bytes(data, false);
    const auto headerSize = bytes.u32(0);
    if (headerSize == std::uint32_t(12)) {
        const auto width = bytes.u16(4), height = bytes.u16(6);
        return width && height ? QSize(*width, *height / 2) : QSize();
    }
    const auto width = bytes.u32(4), height = bytes.u32(8);
    if (!width || !height)
        return {};
    const auto side = [](std::uint32_t value) {
        return int(std::min<qint64>(std::abs(qint64(qint32(value))), 0x7FFFFFFF));
    };
    return QSize(side(*width), side(*height) / 2);
}

QSize innerPictureSize(QByteArrayView data)
{
    if (png::hasSignature(data)) {
        const QList<QSize> sizes = chunkStreamSizes(data);
        return sizes.isEmpty() ? QSize() : sizes.first();
    }
    return bitmapSize(data);
}

QList<QSize> icoSizes(QByteArrayView file)
{
    QList<QSize> sizes;
    for (const IconEntry &entry : icoEntries(file)) {
        if (const QSize size = innerPictureSize(entryData(file, entry.offset, entry.length)); size.isValid())
            sizes.append(size);
    }
    return sizes;
}

// ICNS: a header of 'icns' and the file's length, then elements, each its
// type, its length (header included) and its data.
template <typename Visit> void forEachIcnsElement(QByteArrayView file, Visit visit)
{
    const BoundedBytes bytes(file);
    for (qsizetype at = 8; bytes.has(at, 8);) {
        const auto length = bytes.u32(at + 4);
        if (!length || *length < 8)
            return;
        visit(entryData(file, quint32(at + 8), *length - 8));
        at += qsizetype(*length);
    }
}

QList<QSize> icnsSizes(QByteArrayView file)
{
    QList<QSize> sizes;
    forEachIcnsElement(file, [&](QByteArrayView data) {
        if (png::hasSignature(data))
            sizes.append(chunkStreamSizes(data));
    });
    return sizes;
}

bool hasCompressedTextIn(QByteArrayView stream)
{
    return hasCompressedText(readerOf(stream));
}

// The chunk stream without its compressed text chunks, every other chunk as
// it was (their checksums stay right).
QByteArray withoutCompressedText(QByteArrayView stream)
{
    const ReadAt readAt = readerOf(stream);
    QByteArray kept = stream.first(std::min(SignatureBytes, stream.size())).toByteArray();
    qint64 copied = SignatureBytes;
    forEachChunk(readAt, [&](const Chunk &chunk) {
        if (isCompressedText(chunk, readAt)) {
            copied = chunk.end();
            return true;
        }
        const qint64 end = std::min<qint64>(chunk.end(), stream.size());
        kept += stream.sliced(qsizetype(chunk.at), qsizetype(end - chunk.at));
        copied = end;
        return true;
    });
    // Whatever follows the chunks (damage, bytes after the end) stays as it was.
    if (copied < stream.size())
        kept += stream.sliced(qsizetype(copied));
    return kept;
}

// The ICO or CUR file with its PNG pictures rewritten without compressed
// text: the directory and the pictures laid out again, in the same order.
QByteArray icoWithoutCompressedText(const QByteArray &file)
{
    const QList<IconEntry> entries = icoEntries(file);
    const bool needed = std::any_of(entries.begin(), entries.end(), [&](const IconEntry &entry) {
        const QByteArrayView data = entryData(file, entry.offset, entry.length);
        return png::hasSignature(data) && hasCompressedTextIn(data);
    });
    if (!needed)
        return file;
    QByteArray directory = file.left(6 + entries.size() * 16);
    qToLittleEndian(quint16(entries.size()), directory.data() + 4);
    QByteArray pictures;
    for (const IconEntry &entry : entries) {
        const QByteArrayView data = entryData(file, entry.offset, entry.length);
        const QByteArray kept = png::hasSignature(data) ? withoutCompressedText(data) : data.toByteArray();
        qToLittleEndian(quint32(kept.size()), directory.data() + entry.directoryAt + 8);
        qToLittleEndian(quint32(directory.size() + pictures.size()), directory.data() + entry.directoryAt + 12);
        pictures += kept;
    }
    return directory + pictures;
}

bool icnsHasCompressedText(QByteArrayView file)
{
    bool found = false;
    forEachIcnsElement(
        file, [&](QByteArrayView data) { found = found || (png::hasSignature(data) && hasCompressedTextIn(data)); });
    return found;
}

// The sizes of the pictures inside an icon file or a chunk stream (an MNG's
// frame and the pictures it holds) as their own headers declare them.
QList<QSize> innerPictureSizes(QByteArrayView file)
{
    if (isChunkStream(file))
        return chunkStreamSizes(file);
    if (isIco(file))
        return icoSizes(file);
    if (isIcns(file))
        return icnsSizes(file);
    return {};
}

} // namespace

bool isChunkStream(QByteArrayView head)
{
    return png::hasSignature(head) || startsWith(head, "\x8aMNG\r\n\x1a\n") || startsWith(head, "\x8bJNG\r\n\x1a\n");
}

bool isIconFile(QByteArrayView head)
{
    return isIco(head) || isIcns(head);
}

bool hasCompressedText(const ReadAt &readAt)
{
    bool found = false;
    forEachChunk(readAt, [&](const Chunk &chunk) {
        found = isCompressedText(chunk, readAt);
        return !found;
    });
    return found;
}

QByteArray forQtReaders(QByteArray bytes)
{
    for (const QSize &size : innerPictureSizes(bytes))
        refuseOversized(size);
    if (isChunkStream(bytes))
        return hasCompressedTextIn(bytes) ? withoutCompressedText(bytes) : bytes;
    if (isIco(bytes))
        return icoWithoutCompressedText(bytes);
    if (isIcns(bytes) && icnsHasCompressedText(bytes))
        throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
    return bytes;
}

} // namespace formats::containers
