// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace text {

// How a text file's bytes are turned into text and back. A file loaded as
// plain text keeps this so that saving writes the same bytes for the same text.
struct TextEncoding {
    QByteArray codec = "UTF-8"; // an ICU / Qt converter name
    bool byteOrderMark = false; // the file started with the codec's byte order mark
    // Bytes that fit no encoding are kept as the byte codec's escapes
    // (system/bytecodec.h), which the encoder turns back into their bytes.
    bool escapesBytes = false;

    friend bool operator==(const TextEncoding &, const TextEncoding &) = default;
};

struct DecodedText {
    QString text;
    TextEncoding encoding;
};

// A decoded text in pieces that follow each other. A large file in UTF-8,
// GBK or GB18030 is cut after line feeds, which no multi-byte sequence of
// these encodings contains, and a very long line between two characters,
// so that no copy of the whole text is ever made.
struct DecodedPieces {
    std::vector<QString> pieces;
    TextEncoding encoding;
};

// Decides the file's encoding and decodes it, so that encodeText() with the
// result gives back exactly these bytes. In this order: a byte order mark
// (UTF-8, UTF-16 LE/BE); UTF-16 LE/BE without one, where the bytes are
// plainly that (zero bytes, mostly on one side of the pairs, and a strict
// decode into ordinary characters of a mostly ASCII, Chinese or Japanese text);
// valid UTF-8; code page 936 (GBK); GB18030; GBK
// with GB18030's four-byte sequences (as encodeText() writes a GBK text);
// the detector's guess; else UTF-8 or GB18030 with the bytes that fit
// neither kept as escapes. Each candidate is accepted only if re-encoding gives back
// the bytes. The detector also overrules GBK/GB18030 when it names another
// East Asian multi-byte encoding that decodes the bytes just as well.
[[nodiscard]] DecodedText decodeText(const QByteArray &bytes);
// The same decision and the same text, in pieces.
[[nodiscard]] DecodedPieces decodeTextInPieces(const QByteArray &bytes);

// The text in the encoding, byte order mark included. Throws sys::Error
// when the encoding cannot represent a character. A GBK text writes the
// characters that GBK lacks (emoji, rarer ideographs) as their GB18030
// sequences, which keeps the GBK bytes of the rest unchanged.
[[nodiscard]] QByteArray encodeText(const QString &text, const TextEncoding &encoding);

// The encoding a statistical detector (libuchardet) guesses, as a converter
// name that QStringDecoder accepts, or "" when it has no usable guess.
[[nodiscard]] QByteArray guessEncoding(const QByteArray &bytes);

// ---- a large file, decoded as it is read ----------------------------------

// The beginning of a large file, decoded in the encoding it shows, when the
// rest can be decoded piece by piece in that encoding: strictly valid UTF-8
// (with or without its byte order mark), GBK or GB18030 that no detector
// takes for another East Asian encoding, with no zero byte. The beginning
// is cut after its last line feed; `bytes` says how much of it was decoded.
// Nothing when only the whole file can decide (UTF-16, stray bytes, other
// encodings, a beginning without a line feed).
struct DecodedBeginning {
    QString text;
    TextEncoding encoding;
    qsizetype bytes = 0;
};
[[nodiscard]] std::optional<DecodedBeginning> decodeBeginning(const QByteArray &beginning);

// Where the bytes read so far of such a file may be cut so that the piece
// before holds whole characters: after the last line feed, else (a very
// long line) between two characters, never between CR and LF; 0 when no
// such place is found.
[[nodiscard]] qsizetype lastPieceEnd(QByteArrayView bytes, const QByteArray &codec);

} // namespace text
