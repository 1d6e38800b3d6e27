// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textcodec.h"

#include "system/bytecodec.h"
#include "system/error.h"
#include "system/uitext.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

#include <uchardet/uchardet.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace text {

namespace {

const QByteArray Utf8 = "UTF-8";
const QByteArray Utf16Le = "UTF-16LE";
const QByteArray Utf16Be = "UTF-16BE";
const QByteArray Gbk = "GBK";
const QByteArray Gb18030 = "GB18030";

constexpr sys::UiText UnrepresentableMessage =
    VESKARIN_UI_TEXT("text::TextCodec", "文件的编码%1不能表示字符\"%2\",文件没有保存");

// The detector may overrule a GBK/GB18030 reading only past this many
// non-ASCII bytes: on fewer it misjudges short Chinese files.
constexpr qsizetype MinimumBytesForDetector = 16;
// The detector reads no more than this from the start of a file.
constexpr qsizetype DetectorSample = 1 << 20;

constexpr auto Strict = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// A piece of a large file is cut at the first line feed after this many bytes.
constexpr qsizetype PieceBytes = qsizetype(1) << 20;

// Where the piece of UTF-8, GBK or GB18030 that starts at `start` ends:
// after the first line feed past PieceBytes; in a line longer than another
// PieceBytes, where one character ends and the next begins (before any byte
// but a UTF-8 continuation byte; after a byte below 0x30, which is never
// part of a GBK or GB18030 sequence), and never between CR and LF.
qsizetype pieceEnd(const QByteArray &bytes, qsizetype start, const QByteArray &codec)
{
    const qsizetype from = start + PieceBytes;
    if (from >= bytes.size())
        return bytes.size();
    const qsizetype feed = QByteArrayView(bytes).sliced(from, std::min(PieceBytes, bytes.size() - from)).indexOf('\n');
    if (feed >= 0)
        return from + feed + 1;
    const bool utf8 = codec == Utf8;
    for (qsizetype end = from; end < bytes.size(); ++end) {
        const auto before = static_cast<unsigned char>(bytes[end - 1]);
        const auto after = static_cast<unsigned char>(bytes[end]);
        if (before != '\r' && (utf8 ? (after & 0xC0) != 0x80 : before < 0x30))
            return end;
    }
    return bytes.size();
}

// The strict decoding of bytes in pieces (see pieceEnd); only for UTF-8,
// GBK and GB18030.
std::optional<std::vector<QString>> decodePiecesStrictly(const QByteArray &bytes, const QByteArray &codec)
{
    std::vector<QString> pieces;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = pieceEnd(bytes, start, codec);
        std::optional<QString> piece = sys::decodeStrictly(QByteArrayView(bytes).sliced(start, end - start), codec);
        if (!piece)
            return std::nullopt;
        pieces.push_back(std::move(*piece));
        start = end;
    }
    return pieces;
}

std::vector<QString> onePiece(QString text)
{
    std::vector<QString> pieces;
    pieces.push_back(std::move(text));
    return pieces;
}

QByteArray byteOrderMark(const QByteArray &codec)
{
    if (codec == Utf8)
        return QByteArray("\xEF\xBB\xBF", 3);
    if (codec == Utf16Le)
        return QByteArray("\xFF\xFE", 2);
    if (codec == Utf16Be)
        return QByteArray("\xFE\xFF", 2);
    return {};
}

// The codec whose byte order mark starts the bytes, or "".
QByteArray codecOfByteOrderMark(const QByteArray &bytes)
{
    for (const QByteArray &codec : {Utf8, Utf16Le, Utf16Be})
        if (bytes.startsWith(byteOrderMark(codec)))
            return codec;
    return {};
}

// ---- the detector ------------------------------------------------------

struct DetectorDeleter {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

QByteArray detectorsName(const QByteArray &bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDeleter> detector(uchardet_new());
    if (!detector)
        return {};
    const QByteArray sample = bytes.left(DetectorSample);
    if (uchardet_handle_data(detector.get(), sample.constData(), size_t(sample.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

bool isOtherEastAsianMultiByte(const QByteArray &codec)
{
    for (const char *name : {"BIG5", "EUC-TW", "SHIFT_JIS", "WINDOWS-31J", "EUC-JP", "EUC-KR", "WINDOWS-949"})
        if (codec.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qsizetype countNonAscii(const QByteArray &bytes)
{
    qsizetype count = 0;
    for (const char byte : bytes)
        count += static_cast<unsigned char>(byte) >= 0x80 ? 1 : 0;
    return count;
}

QByteArray encodeGbk(const QString &text);

// GBK with GB18030's four-byte sequences for what GBK lacks: what a GBK
// file becomes once an emoji is typed into it (see encodeGbk).
std::optional<QString> decodeGbkWithFourByteSequences(const QByteArray &bytes)
{
    QString text;
    qsizetype runStart = 0;
    const auto appendGbkRun = [&](qsizetype end) {
        const std::optional<QString> run =
            sys::decodeStrictly(QByteArrayView(bytes).sliced(runStart, end - runStart), Gbk);
        if (run)
            text.append(*run);
        return run.has_value();
    };
    for (qsizetype pos = 0; pos < bytes.size();) {
        const qsizetype length = sys::gb18030SequenceLength(bytes, pos);
        if (length != 4) {
            pos += std::max<qsizetype>(1, length);
            continue;
        }
        const std::optional<QString> wide = sys::decodeStrictly(QByteArrayView(bytes).sliced(pos, 4), Gb18030);
        if (!appendGbkRun(pos) || !wide)
            return std::nullopt;
        text.append(*wide);
        runStart = pos += 4;
    }
    if (!appendGbkRun(bytes.size()) || encodeGbk(text) != bytes)
        return std::nullopt;
    return text;
}

// GBK before GB18030: the ICU GB18030 decoder turns code page 936's euro
// byte 0x80 into U+FFFD.
std::optional<DecodedPieces> decodeAsChinese(const QByteArray &bytes)
{
    for (const QByteArray &codec : {Gbk, Gb18030})
        if (auto decoded = decodePiecesStrictly(bytes, codec))
            return DecodedPieces{std::move(*decoded), TextEncoding{codec, false, false}};
    if (auto mixed = decodeGbkWithFourByteSequences(bytes))
        return DecodedPieces{onePiece(std::move(*mixed)), TextEncoding{Gbk, false, false}};
    return std::nullopt;
}

std::optional<DecodedPieces> decodeAsGuessed(const QByteArray &bytes, const QByteArray &guess)
{
    if (guess.isEmpty())
        return std::nullopt;
    if (auto decoded = sys::decodeStrictly(bytes, guess))
        return DecodedPieces{onePiece(std::move(*decoded)), TextEncoding{guess, false, false}};
    return std::nullopt;
}

// Stray bytes in a mostly valid UTF-8 file, or a GBK/GB18030 file cut short
// or damaged. GB18030 reads almost any pair of high bytes, so UTF-8 is kept
// for a file most of whose high bytes are valid UTF-8.
DecodedPieces decodeKeepingStrayBytes(const QByteArray &bytes)
{
    const qsizetype utf8Escapes = sys::countEscapedBytes(bytes, Utf8);
    const bool mostlyUtf8 = utf8Escapes * 4 <= countNonAscii(bytes);
    const QByteArray codec = mostlyUtf8 || utf8Escapes <= sys::countEscapedBytes(bytes, Gb18030) ? Utf8 : Gb18030;
    return DecodedPieces{onePiece(sys::decodeWithEscapes(bytes, codec)), TextEncoding{codec, false, true}};
}

// ---- UTF-16 without a byte order mark ----------------------------------

// Not a control character (but tab, line breaks and form feed), nothing
// unassigned, private or a noncharacter: what a text file plainly holds.
bool isPlainTextCharacter(char32_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
        return true;
    if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF))
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
        return false;
    default:
        return true;
    }
}

// Ideographs, kana, and CJK and full-width punctuation. Hangul is left out:
// the common GBK characters read as UTF-16BE are all Hangul syllables.
bool isChineseOrJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// What the characters of a UTF-16 reading say about it.
struct Utf16Reading {
    qsizetype units = 0;
    qsizetype asciiOrLatin1 = 0; // units whose high byte is zero
    qsizetype chineseOrJapanese = 0;
    qsizetype chineseOrJapaneseWithHighByte = 0; // of those, with a byte of 0x80 or more
    bool plain = true;
};

Utf16Reading readingOf(const QString &text)
{
    Utf16Reading reading;
    reading.units = text.size();
    for (qsizetype i = 0; i < text.size() && reading.plain; ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        reading.plain = isPlainTextCharacter(c);
        if (c < 0x100) {
            ++reading.asciiOrLatin1;
        } else if (isChineseOrJapanese(c)) {
            ++reading.chineseOrJapanese;
            const bool highByte = c > 0xFFFF || (c & 0x80) != 0 || (c & 0x8000) != 0;
            reading.chineseOrJapaneseWithHighByte += highByte ? 1 : 0;
        }
    }
    return reading;
}

// Mostly ASCII (or Latin-1): half the units or more have a zero high byte.
// Else mostly Chinese or Japanese, with bytes of 0x80 or more in a quarter
// of those characters at least, as the low bytes of real ideographs have
// and the pairs of ASCII letters (which read as ideographs too) do not.
bool isPlainlyText(const Utf16Reading &reading)
{
    if (!reading.plain)
        return false;
    if (reading.asciiOrLatin1 * 2 >= reading.units)
        return true;
    const qsizetype others = reading.units - reading.asciiOrLatin1;
    return reading.chineseOrJapanese * 4 >= others * 3 &&
           reading.chineseOrJapaneseWithHighByte * 4 >= reading.chineseOrJapanese;
}

// A text that is plainly UTF-16 without a byte order mark, or nothing: an
// even number of bytes with zero bytes in them, which decodes strictly into
// such a text. The high bytes are on the side that has more zeros: those of
// the ASCII characters (line breaks at least), where only the rarer
// characters U+xx00 (such as "一") give the low bytes one.
std::optional<DecodedPieces> decodeAsUnmarkedUtf16(const QByteArray &bytes)
{
    if (bytes.size() < 4 || bytes.size() % 2 != 0 || !bytes.contains('\0'))
        return std::nullopt;
    qsizetype zerosFirst = 0;
    qsizetype zerosSecond = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            return std::nullopt; // U+0000: no text
        zerosFirst += bytes[i] == 0 ? 1 : 0;
        zerosSecond += bytes[i + 1] == 0 ? 1 : 0;
    }
    if (zerosFirst == zerosSecond)
        return std::nullopt;
    const QByteArray &codec = zerosSecond > zerosFirst ? Utf16Le : Utf16Be;
    std::optional<QString> text = sys::decodeStrictly(bytes, codec);
    if (!text || !isPlainlyText(readingOf(*text)))
        return std::nullopt;
    return DecodedPieces{onePiece(std::move(*text)), TextEncoding{codec, false, false}};
}

// A UTF-8 text with a few stray bytes in it (a byte of binary, a cut-off
// sequence) is still UTF-8: GBK would read its byte pairs as other
// characters. Counting stops early for a text that is plainly not UTF-8,
// where stray bytes come at once and often.
bool isUtf8WithFewStrayBytes(const QByteArray &bytes)
{
    qsizetype stray = 0;
    qsizetype nonAscii = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const qsizetype length = sys::utf8SequenceLength(bytes, pos);
        if (length == 0) {
            ++stray;
            ++nonAscii;
            ++pos;
            if (stray > 8 && stray * 8 > nonAscii)
                return false;
            continue;
        }
        nonAscii += length;
        pos += length;
    }
    return stray > 0 && stray * 8 <= nonAscii;
}

DecodedPieces decodeWithoutMark(const QByteArray &bytes)
{
    // Before UTF-8, which the ASCII of UTF-16 is too, with zero bytes in it.
    if (auto utf16 = decodeAsUnmarkedUtf16(bytes))
        return std::move(*utf16);
    if (auto utf8 = decodePiecesStrictly(bytes, Utf8))
        return DecodedPieces{std::move(*utf8), TextEncoding{}};
    if (isUtf8WithFewStrayBytes(bytes))
        return DecodedPieces{onePiece(sys::decodeWithEscapes(bytes, Utf8)), TextEncoding{Utf8, false, true}};
    if (auto chinese = decodeAsChinese(bytes)) {
        if (countNonAscii(bytes) < MinimumBytesForDetector)
            return std::move(*chinese);
        const QByteArray guess = guessEncoding(bytes);
        if (isOtherEastAsianMultiByte(guess))
            if (auto other = decodeAsGuessed(bytes, guess))
                return std::move(*other);
        return std::move(*chinese);
    }
    if (auto guessed = decodeAsGuessed(bytes, guessEncoding(bytes)))
        return std::move(*guessed);
    return decodeKeepingStrayBytes(bytes);
}

// ---- encoding back -----------------------------------------------------

[[noreturn]] void throwUnrepresentable(const QString &text, const QByteArray &codec)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QStringEncoder encoder(codec.constData(), Strict);
        (void)QByteArray(encoder(character));
        if (!encoder.isValid() || encoder.hasError())
            throw sys::Error(UnrepresentableMessage.arg(QString::fromLatin1(codec), character));
        i += length - 1;
    }
    throw sys::Error(UnrepresentableMessage.arg(QString::fromLatin1(codec), QString()));
}

QByteArray encodeStrictly(const QString &text, const QByteArray &codec)
{
    QStringEncoder encoder(codec.constData(), Strict);
    if (!encoder.isValid())
        throwUnrepresentable(text, codec);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        throwUnrepresentable(text, codec);
    // ICU's legacy encoders put "?" for a character they lack without
    // reporting it: only a text that reads back the same was represented.
    if (!codec.startsWith("UTF-") && codec != "GB18030") {
        QStringDecoder decoder(codec.constData(), Strict);
        if (QString(decoder(bytes)) != text || decoder.hasError())
            throwUnrepresentable(text, codec);
    }
    return bytes;
}

// An encoder that reports, call by call, whether it could represent the text.
// Qt keeps an encoder's error once it had one, so a failed call starts afresh.
class CheckedEncoder {
public:
    explicit CheckedEncoder(const QByteArray &codec) : codec_(codec) {}
    std::optional<QByteArray> operator()(QStringView text)
    {
        if (!encoder_)
            encoder_.emplace(codec_.constData(), Strict);
        QByteArray bytes = (*encoder_)(text);
        if (!encoder_->hasError())
            return bytes;
        encoder_.reset();
        return std::nullopt;
    }

private:
    QByteArray codec_;
    std::optional<QStringEncoder> encoder_;
};

// One character at a time: in GBK where it can, else as GB18030.
void appendGbkOrGb18030(QByteArray &out, QStringView chunk, CheckedEncoder &gbk, CheckedEncoder &gb18030)
{
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const qsizetype length = chunk[i].isHighSurrogate() && i + 1 < chunk.size() ? 2 : 1;
        const QStringView character = chunk.sliced(i, length);
        std::optional<QByteArray> bytes = gbk(character);
        if (!bytes)
            bytes = gb18030(character);
        if (!bytes)
            throwUnrepresentable(character.toString(), Gbk);
        out.append(*bytes);
        i += length - 1;
    }
}

QByteArray encodeGbk(const QString &text)
{
    constexpr qsizetype ChunkSize = 1 << 16;
    CheckedEncoder gbk(Gbk);
    CheckedEncoder gb18030(Gb18030);
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(ChunkSize, text.size() - start);
        if (start + length < text.size() && text[start + length - 1].isHighSurrogate())
            --length;
        const QStringView chunk = QStringView(text).sliced(start, length);
        if (const std::optional<QByteArray> bytes = gbk(chunk))
            out.append(*bytes);
        else
            appendGbkOrGb18030(out, chunk, gbk, gb18030);
        start += length;
    }
    return out;
}

QByteArray encodeWithEscapes(const QString &text, const QByteArray &codec)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 2);
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end <= runStart)
            return;
        const QString run = text.sliced(runStart, end - runStart);
        out.append(codec == Gbk ? encodeGbk(run) : encodeStrictly(run, codec));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!sys::isByteEscapeAt(text, i))
            continue;
        flushRun(i);
        out.append(sys::escapedByteOf(text[i].unicode()));
        runStart = i + 1;
    }
    flushRun(text.size());
    return out;
}

} // namespace

DecodedPieces decodeTextInPieces(const QByteArray &bytes)
{
    const QByteArray marked = codecOfByteOrderMark(bytes);
    if (!marked.isEmpty()) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(byteOrderMark(marked).size());
        if (auto decoded = sys::decodeStrictly(rest, marked))
            return DecodedPieces{onePiece(std::move(*decoded)), TextEncoding{marked, true, false}};
        if (marked == Utf8)
            return DecodedPieces{onePiece(sys::decodeWithEscapes(rest, Utf8)), TextEncoding{Utf8, true, true}};
    }
    return decodeWithoutMark(bytes);
}

DecodedText decodeText(const QByteArray &bytes)
{
    DecodedPieces decoded = decodeTextInPieces(bytes);
    DecodedText whole{QString(), decoded.encoding};
    if (decoded.pieces.size() == 1) {
        whole.text = std::move(decoded.pieces.front());
        return whole;
    }
    qsizetype size = 0;
    for (const QString &piece : decoded.pieces)
        size += piece.size();
    whole.text.reserve(size);
    for (QString &piece : decoded.pieces)
        whole.text.append(std::exchange(piece, QString()));
    return whole;
}

QByteArray encodeText(const QString &text, const TextEncoding &encoding)
{
    QByteArray bytes = encoding.byteOrderMark ? byteOrderMark(encoding.codec) : QByteArray();
    if (encoding.escapesBytes)
        bytes.append(encodeWithEscapes(text, encoding.codec));
    else if (encoding.codec == Gbk)
        bytes.append(encodeGbk(text));
    else
        bytes.append(encodeStrictly(text, encoding.codec));
    return bytes;
}

QByteArray guessEncoding(const QByteArray &bytes)
{
    const QByteArray name = detectorsName(bytes);
    // Without a byte order mark the detector's UTF-16/32 is a guess about
    // binary data; ASCII and UTF-8 are decided before it is asked.
    if (name.isEmpty() || name == "ASCII" || name.startsWith("UTF-"))
        return {};
    const QByteArray codec = name == "UHC" ? QByteArray("windows-949") : name;
    return QStringDecoder(codec.constData()).isValid() ? codec : QByteArray();
}

// ---- a large file, decoded as it is read ----------------------------------

std::optional<DecodedBeginning> decodeBeginning(const QByteArray &beginning)
{
    const qsizetype lines = beginning.lastIndexOf('\n') + 1;
    // A zero byte may be UTF-16, which only the whole file tells.
    if (lines == 0 || beginning.contains('\0'))
        return std::nullopt;
    const QByteArray marked = codecOfByteOrderMark(beginning);
    if (!marked.isEmpty() && marked != Utf8)
        return std::nullopt;
    const qsizetype mark = byteOrderMark(marked).size();
    if (lines <= mark)
        return std::nullopt;
    const QByteArrayView decided = QByteArrayView(beginning).sliced(mark, lines - mark);
    if (auto utf8 = sys::decodeStrictly(decided, Utf8))
        return DecodedBeginning{std::move(*utf8), TextEncoding{Utf8, mark > 0, false}, lines};
    if (mark > 0 || isUtf8WithFewStrayBytes(decided.toByteArray()))
        return std::nullopt;
    for (const QByteArray &codec : {Gbk, Gb18030}) {
        std::optional<QString> text = sys::decodeStrictly(decided, codec);
        if (!text)
            continue;
        // The detector reads the same beginning of the file as for a small one.
        if (isOtherEastAsianMultiByte(guessEncoding(beginning)))
            return std::nullopt;
        return DecodedBeginning{std::move(*text), TextEncoding{codec, false, false}, lines};
    }
    return std::nullopt;
}

qsizetype lastPieceEnd(QByteArrayView bytes, const QByteArray &codec)
{
    const qsizetype feed = bytes.lastIndexOf('\n');
    if (feed >= 0)
        return feed + 1;
    const bool utf8 = codec == Utf8;
    for (qsizetype end = bytes.size() - 1; end > 0; --end) {
        const auto before = static_cast<unsigned char>(bytes[end - 1]);
        const auto after = static_cast<unsigned char>(bytes[end]);
        if (before != '\r' && (utf8 ? (after & 0xC0) != 0x80 : before < 0x30))
            return end;
    }
    return 0;
}

} // namespace text
