// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace sys {

// The lossless byte codec that file names and texts share. A byte that
// decodes to nothing in the encoding at hand (UTF-8, or GB18030 and GBK) is
// kept as the lone low surrogate U+DC00 + byte, U+DC80..U+DCFF. No strict
// decode of these encodings ever yields a lone surrogate, so such a unit
// stands for nothing else, and the encoding back turns it into its byte.
[[nodiscard]] constexpr QChar escapedByte(unsigned char byte)
{
    return QChar(char16_t(0xDC00 + byte));
}
// Whether a unit is such an escape. After a high surrogate the same unit is
// the second half of a character instead.
[[nodiscard]] constexpr bool isByteEscape(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}
[[nodiscard]] bool isByteEscapeAt(QStringView text, qsizetype at);
[[nodiscard]] bool holdsByteEscapes(QStringView text);
// The byte an escape stands for.
[[nodiscard]] constexpr char escapedByteOf(char16_t unit)
{
    return char(unit - 0xDC00);
}

// The length of the valid UTF-8 sequence at `at`, or 0 when none starts
// there (overlong forms, surrogates and code points past U+10FFFF are not valid).
[[nodiscard]] qsizetype utf8SequenceLength(QByteArrayView bytes, qsizetype at);
// The length of the assigned GB18030 sequence at `at`, or 0 when none starts there.
[[nodiscard]] qsizetype gb18030SequenceLength(QByteArrayView bytes, qsizetype at);

// UTF-8 with every byte outside a valid sequence kept as an escape; never fails.
[[nodiscard]] QString decodeUtf8WithEscapes(QByteArrayView bytes);
// Such a text's bytes: UTF-8, with each escape its own byte again. A lone
// surrogate that is no escape, which no decoding gives, becomes U+FFFD.
[[nodiscard]] QByteArray encodeUtf8WithEscapes(QStringView text);

// The text whose strict encoding in `codec` (an ICU / Qt converter name) gives
// back exactly these bytes, a byte order mark at the start kept as U+FEFF;
// nothing when the bytes do not decode so, or the codec is unknown.
[[nodiscard]] std::optional<QString> decodeStrictly(QByteArrayView bytes, const QByteArray &codec);

// The bytes decoded as UTF-8, or as GB18030 for "GB18030" and as GBK for
// "GBK" (whose four-byte sequences, which a GBK text holds for what GBK
// lacks, stay escapes), each byte outside a valid sequence kept as an
// escape; never fails.
[[nodiscard]] QString decodeWithEscapes(QByteArrayView bytes, const QByteArray &codec);
// How many bytes decodeWithEscapes() keeps as escapes.
[[nodiscard]] qsizetype countEscapedBytes(QByteArrayView bytes, const QByteArray &codec);

} // namespace sys
