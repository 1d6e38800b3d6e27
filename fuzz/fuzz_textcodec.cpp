// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever bytes a text file holds, decoding them, cutting the text into the
// viewer's lines, joining them again and encoding the text gives back exactly
// those bytes.
#include "system/bytecodec.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <cstddef>
#include <cstdint>

namespace {

// The text as the viewer's lines give it back: each U+2029 between lines
// replaced by the break that ended the line.
QString joinLines(const text::Lines &lines)
{
    QString text;
    std::size_t next = 0;
    for (const QChar c : lines.joined) {
        if (c != QChar(0x2029)) {
            text.append(c);
            continue;
        }
        if (next == lines.breaks.size())
            __builtin_trap();
        text.append(text::breakCharacters(lines.breaks[next++]));
    }
    if (next != lines.breaks.size())
        __builtin_trap();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A view of the input's own buffer, not a copy: a read past its end is
    // then one that AddressSanitizer sees.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const text::DecodedText decoded = text::decodeText(bytes);
    if (text::encodeText(decoded.text, decoded.encoding) != bytes)
        __builtin_trap();
    if (joinLines(text::splitLines(decoded.text)) != decoded.text)
        __builtin_trap();
    for (const char *codec : {"UTF-8", "GB18030"}) {
        const QString escaped = sys::decodeWithEscapes(bytes, codec);
        text::TextEncoding encoding;
        encoding.codec = codec;
        encoding.escapesBytes = true;
        if (text::encodeText(escaped, encoding) != bytes)
            __builtin_trap();
    }
    return 0;
}
