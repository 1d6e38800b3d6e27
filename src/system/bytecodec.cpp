// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/bytecodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace sys {

namespace {

// Stateless makes a sequence cut off at the end an error instead of holding it for a later call.
// ConvertInitialBom keeps a leading byte-order mark as U+FEFF; dropped, it would be missing when
// decodeStrictly compares the bytes.
constexpr auto Strict = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// Does no checking: the length must come from utf8SequenceLength and be above 0. Bytes E4 BD A0
// give 0x4000 | 0xF40 | 0x20 = U+4F60.
char32_t decodeUtf8Sequence(const unsigned char *at, qsizetype length)
{
    switch (length) {
    case 1:
        return at[0];
    case 2:
        return char32_t(at[0] & 0x1F) << 6 | (at[1] & 0x3F);
    case 3:
        return char32_t(at[0] & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | (at[2] & 0x3F);
    default:
        return char32_t(at[0] & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12 | char32_t(at[2] & 0x3F) << 6 |
               (at[3] & 0x3F);
    }
}

// Takes the shortest form for the value: U+00E9 becomes C3 A9. Surrogates are not filtered here,
// so the caller must replace lone ones first.
void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

using SequenceLength = qsizetype (*)(QByteArrayView, qsizetype);

// GBK's sequences are GB18030's two-byte ones; its four-byte sequences, which
// a GBK text holds for what GBK lacks, do not decode as GBK and stay escapes.
SequenceLength sequenceLengthOf(const QByteArray &codec)
{
    return codec == "GB18030" || codec == "GBK" ? gb18030SequenceLength : utf8SequenceLength;
}

void appendEscapes(QString &out, QByteArrayView bytes)
{
    for (const char byte : bytes)
        out.append(escapedByte(static_cast<unsigned char>(byte)));
}

// A run of valid sequences, decoded at once; a sequence that does not come
// back byte for byte is kept as escapes.
void appendRun(QString &out, QByteArrayView run, const QByteArray &codec)
{
    if (run.isEmpty())
        return;
    // The usual case: the whole run survives the round trip and needs no look at its single
    // sequences.
    if (const auto decoded = decodeStrictly(run, codec)) {
        out.append(*decoded);
        return;
    }
    // Only the lead byte of such a sequence is an escape: the bytes after it
    // may be ASCII, which an escape cannot stand for, and are read again.
    const SequenceLength sequenceLength = sequenceLengthOf(codec);
    for (qsizetype pos = 0; pos < run.size();) {
        // After an escaped lead byte, reading resumes inside the old sequence, where the length
        // may be 0; the minimum of 1 keeps the loop moving. In a GBK text the bytes 81 30 81 30
        // become an escape, "0", an escape and "0".
        const QByteArrayView sequence = run.sliced(pos, std::max<qsizetype>(1, sequenceLength(run, pos)));
        if (const auto decoded = decodeStrictly(sequence, codec)) {
            out.append(*decoded);
            pos += sequence.size();
        } else {
            appendEscapes(out, sequence.first(1));
            ++pos;
        }
    }
}

} // namespace

bool isByteEscapeAt(QStringView text, qsizetype at)
{
    // A unit in the escape range right after a high surrogate is the second half of a character,
    // not an escape. The index must lie inside the text.
    return isByteEscape(text[at].unicode()) && (at == 0 || !text[at - 1].isHighSurrogate());
}

bool holdsByteEscapes(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (isByteEscapeAt(text, at))
            return true;
    }
    return false;
}

// Returns the length of the valid sequence starting at the index, or 0 if there is none. The index
// must lie inside the bytes. The lead byte sets the length and the range allowed for the second
// byte; later bytes may be 80 to BF. Leads 80 to C1 and F5 to FF match no case and leave the
// length 0.
qsizetype utf8SequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The size test comes before the second byte is read, so a sequence cut off by the end gives
    // 0.
    if (length == 0 || at + length > bytes.size() || !inRange(byte(at + 1), low, high))
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!inRange(byte(at + i), 0x80, 0xBF))
            return 0;
    }
    return length;
}

qsizetype gb18030SequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (!inRange(lead, 0x81, 0xFE) || at + 1 >= bytes.size())
        return 0;
    const unsigned char second = byte(at + 1);
    // The second byte tells the forms apart: 40 to 7E and 80 to FE end a two-byte sequence, 30 to
    // 39 continue a four-byte one. The ranges alone count here; whether a pair stands for a
    // character is left to decodeStrictly.
    if (inRange(second, 0x40, 0x7E) || inRange(second, 0x80, 0xFE))
        return 2;
    if (!inRange(second, 0x30, 0x39) || at + 3 >= bytes.size() || !inRange(byte(at + 2), 0x81, 0xFE) ||
        !inRange(byte(at + 3), 0x30, 0x39))
        return 0;
    // Four-byte sequences are assigned for the rest of the BMP and for the
    // supplementary planes; the range between is not.
    const long linear =
        ((lead - 0x81) * 10L + (second - 0x30)) * 1260L + (byte(at + 2) - 0x81) * 10L + (byte(at + 3) - 0x30);
    // The four bytes are digits of one number, with 81 30 81 30 as 0. The limits are 84 31 A4 39
    // (31 * 1260 + 35 * 10 + 9 = 39419), 90 30 81 30 (150 * 1260 = 189000) and E3 32 9A 35
    // (1237575).
    return linear <= 39419 || (linear >= 189000 && linear <= 1237575) ? 4 : 0;
}

QString decodeUtf8WithEscapes(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    // Pure ASCII needs no decoding and is converted in one go; otherwise the loop below starts at
    // the first byte from 0x80 up.
    qsizetype ascii = 0;
    while (ascii < size && data[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes.data(), size);

    QString text;
    // Enough for any input: a byte yields at most one UTF-16 unit, and four-byte sequences yield
    // two.
    text.reserve(size);
    text.append(QLatin1StringView(bytes.data(), ascii));
    for (qsizetype at = ascii; at < size;) {
        const qsizetype length = utf8SequenceLength(bytes, at);
        if (length == 0) {
            // One byte is escaped and the next is tried as a new lead: E4 BD 41 gives two escapes
            // and "A".
            text.append(escapedByte(data[at]));
            ++at;
            continue;
        }
        const char32_t code = decodeUtf8Sequence(data + at, length);
        if (code >= 0x10000) {
            const char32_t units[] = {code};
            text.append(QString::fromUcs4(units, 1));
        } else {
            text.append(QChar(char16_t(code)));
        }
        at += length;
    }
    return text;
}

QByteArray encodeUtf8WithEscapes(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = text[at].unicode();
        // Pairs are tested before escapes, because the second half of a pair may have the value of
        // an escape.
        if (QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(text[at + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text[at + 1].unicode()));
            ++at;
        } else if (isByteEscape(unit)) {
            // Goes out as the bare byte it stands for, which restores input that was not UTF-8.
            out.append(escapedByteOf(unit));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no UTF-8 form and becomes the replacement character.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::optional<QString> decodeStrictly(QByteArrayView bytes, const QByteArray &codec)
{
    QStringDecoder decoder(codec.constData(), Strict);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    QStringEncoder encoder(codec.constData(), Strict);
    // Encoding back catches bytes that decode without error but to a character whose encoding is
    // different; accepting them would change the file when it is saved.
    const QByteArray back = encoder(text);
    if (encoder.hasError() || QByteArrayView(back) != bytes)
        return std::nullopt;
    return text;
}

QString decodeWithEscapes(QByteArrayView bytes, const QByteArray &codec)
{
    if (codec == "UTF-8")
        return decodeUtf8WithEscapes(bytes);
    const SequenceLength sequenceLength = sequenceLengthOf(codec);
    QString out;
    out.reserve(bytes.size());
    qsizetype runStart = 0;
    // Valid sequences are gathered into a run and handed to appendRun together. A byte that starts
    // none ends the run, becomes an escape, and the next run begins after it: in GB18030, 41 FF 42
    // gives "A", an escape and "B".
    for (qsizetype pos = 0; pos < bytes.size();) {
        if (const qsizetype length = sequenceLength(bytes, pos)) {
            pos += length;
            continue;
        }
        appendRun(out, bytes.sliced(runStart, pos - runStart), codec);
        appendEscapes(out, bytes.sliced(pos, 1));
        runStart = ++pos;
    }
    // The last run has no bad byte to end it; it may be empty, which appendRun ignores.
    appendRun(out, bytes.sliced(runStart), codec);
    return out;
}

// Steps through the bytes as decodeWithEscapes does, but judges them by pattern alone and decodes
// nothing.
qsizetype countEscapedBytes(QByteArrayView bytes, const QByteArray &codec)
{
    const SequenceLength sequenceLength = sequenceLengthOf(codec);
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const qsizetype length = sequenceLength(bytes, pos);
        count += length == 0 ? 1 : 0;
        pos += std::max<qsizetype>(1, length);
    }
    return count;
}

} // namespace sys
