// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/jpegexif.h"

#include "formats/boundedbytes.h"

#include <QTransform>

#include <cstdint>
#include <optional>

namespace formats::jpeg {

namespace {

// Finds the EXIF orientation in a JPEG's bytes and turns a decoded picture to match. The search
// walks the segments to the Exif payload, then reads that payload as a TIFF structure, whose
// offsets count from the payload's own start. Whatever is absent or malformed on the way ends as
// 0, which maps to no transformation, so callers need no error path. Reading the number, mapping
// it to Qt's flags and applying them are separate steps, so a caller can hand the flags on before
// a picture exists.
constexpr std::uint8_t MarkerPrefix = 0xFF;
constexpr std::uint8_t StartOfImage = 0xD8;
constexpr std::uint8_t EndOfImage = 0xD9;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t App1 = 0xE1;
constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;
constexpr qsizetype IfdEntryBytes = 12;

// The orientation entry of one IFD: the value, 0 when the IFD has none,
// nullopt when the IFD is unreadable or the entry malformed.
std::optional<int> orientationInIfd(const BoundedBytes &tiff, qsizetype ifd)
{
    const auto count = tiff.u16(ifd);
    if (!count)
        return std::nullopt;
    for (int i = 0; i < *count; ++i) {
        // Entries follow the two-byte count: with the IFD at 8, the first is at 10 and the second
        // at 22.
        const qsizetype entry = ifd + 2 + i * IfdEntryBytes;
        const auto tag = tiff.u16(entry), type = tiff.u16(entry + 2);
        const auto components = tiff.u32(entry + 4);
        // A single SHORT sits in the first two bytes of the four-byte value field in either byte
        // order, so a 16-bit read here is right for both.
        const auto value = tiff.u16(entry + 8);
        // Checked before the tag, so a truncated entry ahead of the orientation makes the whole
        // IFD unreadable.
        if (!tag || !type || !components || !value)
            return std::nullopt;
        if (*tag != OrientationTag)
            continue;
        if (*type != ShortType || *components != 1 || *value < 1 || *value > 8)
            return std::nullopt;
        return int(*value);
    }
    return 0;
}

// The orientation IFD0 gives, the main picture's. The IFDs chained after it
// describe other pictures (IFD1 the thumbnail's): what they say does not
// turn the main picture.
int tiffOrientation(QByteArrayView tiffBytes)
{
    const BoundedBytes probe(tiffBytes);
    // Both bytes of a valid mark are equal ("II" or "MM"), so it reads the same before the byte
    // order is known.
    const auto order = probe.u16(0);
    if (!order || (*order != 0x4949 && *order != 0x4D4D))
        return 0;
    const BoundedBytes tiff(tiffBytes, *order == 0x4D4D);
    if (tiff.u16(2) != std::uint16_t(42))
        return 0;
    // The TIFF header takes eight bytes, so a smaller offset would point back into it.
    const auto offset = tiff.u32(4);
    if (!offset || *offset < 8 || qsizetype(*offset) >= tiff.size())
        return 0;
    return orientationInIfd(tiff, qsizetype(*offset)).value_or(0);
}

// The payload of the first APP1 segment that carries Exif data, before the
// first scan.
QByteArrayView exifPayload(QByteArrayView jpeg)
{
    static constexpr char ExifHeader[] = {'E', 'x', 'i', 'f', '\0', '\0'};
    const BoundedBytes bytes(jpeg);
    if (bytes.u8(0) != MarkerPrefix || bytes.u8(1) != StartOfImage)
        return {};
    qsizetype at = 2;
    while (at < bytes.size()) {
        // Bytes between segments are passed over, as the decoder does.
        if (bytes.u8(at) != MarkerPrefix) {
            ++at;
            continue;
        }
        const auto marker = bytes.u8(at + 1);
        if (!marker || *marker == EndOfImage || *marker == StartOfScan)
            return {};
        // The second FF may itself be the prefix of a marker, so the walk moves one byte, not two.
        if (*marker == MarkerPrefix) {
            ++at; // fill byte
            continue;
        }
        const auto length = bytes.u16(at + 2);
        // The length counts its own two bytes; below 2 the payload size would be negative.
        if (!length || *length < 2)
            return {};
        const QByteArrayView segment = bytes.view(at + 4, *length - 2);
        if (segment.size() != *length - 2)
            return {};
        if (*marker == App1 && segment.startsWith(QByteArrayView(ExifHeader, sizeof ExifHeader)))
            return segment.sliced(sizeof ExifHeader);
        // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by
        // one at 20.
        at += 2 + *length;
    }
    return {};
}

} // namespace

int exifOrientation(QByteArrayView jpeg)
{
    const QByteArrayView payload = exifPayload(jpeg);
    return payload.isEmpty() ? 0 : tiffOrientation(payload);
}

QImageIOHandler::Transformations orientationTransformation(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

QImage upright(QImage stored, QImageIOHandler::Transformations transformation)
{
    if (transformation == QImageIOHandler::TransformationNone)
        return stored;
    // Rotate270 holds the mirror, flip and quarter-turn bits together; taken here, it costs one
    // pass instead of two.
    if (transformation == QImageIOHandler::TransformationRotate270)
        return stored.transformed(QTransform().rotate(270));
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        stored = std::move(stored).mirrored(mirror, flip);
    // The order matters for orientation 5: rows ab/cd flip to cd/ab, then turn to ac/bd. Turning
    // first would give db/ca, which is orientation 7's result.
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        stored = stored.transformed(QTransform().rotate(90));
    return stored;
}

} // namespace formats::jpeg
