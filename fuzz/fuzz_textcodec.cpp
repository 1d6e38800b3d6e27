// Whatever bytes a text file holds, decoding them and encoding the text again
// gives back exactly those bytes.
#include "text/textcodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const text::DecodedText decoded = text::decodeText(bytes);
    if (text::encodeText(decoded.text, decoded.encoding) != bytes)
        __builtin_trap();
    for (const char *codec : {"UTF-8", "GB18030"}) {
        const QString escaped = text::decodeWithEscapes(bytes, codec);
        text::TextEncoding encoding;
        encoding.codec = codec;
        encoding.escapesBytes = true;
        if (text::encodeText(escaped, encoding) != bytes)
            __builtin_trap();
    }
    return 0;
}
