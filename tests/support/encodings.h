// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text files in the encodings and line breaks the viewer meets, each the
// bytes before the place of an edit, the word "MARK" as the file writes it
// (none where a word would change what the file is; the edit then goes at
// the end), and the bytes after it. The text control's test checks that
// each saves as it was and takes an edit in its own encoding; the viewer's
// test that each does so by the viewer's own roads.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>

namespace testing {

// What the user types where the marker stands.
inline const QString EditTyped = QStringLiteral("改好");
inline const QString EditMarker = QStringLiteral("MARK");

struct EncodedFile {
    const char *tag;
    QByteArray head;
    QByteArray marker;
    QByteArray tail;
    QByteArray codec;          // the encoding the file is read in
    QByteArray typedAsWritten; // EditTyped in that encoding
    [[nodiscard]] QByteArray bytes() const { return head + marker + tail; }
    [[nodiscard]] QByteArray edited() const { return head + typedAsWritten + tail; }
};

inline QByteArray encodedAs(const char *codec, const QString &text)
{
    QStringEncoder encoder(codec);
    return encoder(text);
}

inline const QList<EncodedFile> &encodedFiles()
{
    const auto gbk = [](const QString &text) { return encodedAs("GBK", text); };
    const auto gb18030 = [](const QString &text) { return encodedAs("GB18030", text); };
    const auto utf16le = [](const QString &text) { return encodedAs("UTF-16LE", text); };
    const auto utf16be = [](const QString &text) { return encodedAs("UTF-16BE", text); };
    const auto utf8 = [](const QString &text) { return text.toUtf8(); };
    const QByteArray mark = EditMarker.toLatin1();
    const QByteArray gbTyped("\xB8\xC4\xBA\xC3");
    const QByteArray utf8Typed("\xE6\x94\xB9\xE5\xA5\xBD");
    const QByteArray leTyped("\x39\x65\x7D\x59");
    const QByteArray beTyped("\x65\x39\x59\x7D");
    const QByteArray utf8Bom("\xEF\xBB\xBF");
    const QByteArray leBom("\xFF\xFE");
    const QByteArray beBom("\xFE\xFF");
    static const QList<EncodedFile> files{
        {"GBK, CRLF", gbk(QStringLiteral("第一行\r\n第二行 ")), mark, gbk(QStringLiteral("\r\n结束\r\n")), "GBK",
         gbTyped},
        {"a very short GBK file", QByteArray("\xD6\xD0\xCE\xC4"), {}, {}, "GBK", gbTyped},
        {"a ten-byte GBK file", QByteArray("\xC4\xE3\xBA\xC3\xC2\xF0\xA3\xBF\r\n"), {}, {}, "GBK", gbTyped},
        {"GB18030 four-byte sequences", gb18030(QStringLiteral("罕见字𠀀和㐀\n")), mark,
         gb18030(QStringLiteral(" 𪚥\n")), "GB18030", gbTyped},
        {"code page 936 euro byte 0x80", gbk(QStringLiteral("价格 ")) + QByteArray("\x80") + "100\r\n", mark,
         gbk(QStringLiteral("元\r\n")), "GBK", gbTyped},
        {"UTF-8 with BOM", utf8Bom + utf8(QStringLiteral("第一行\n")), mark, "\n", "UTF-8", utf8Typed},
        {"UTF-8 without BOM", utf8(QStringLiteral("Ünïcödé 文字\n")), mark, "\n", "UTF-8", utf8Typed},
        {"UTF-16 LE", leBom + utf16le(QStringLiteral("第一行\r\n")), utf16le(EditMarker),
         utf16le(QStringLiteral("\r\n")), "UTF-16LE", leTyped},
        {"UTF-16 BE", beBom + utf16be(QStringLiteral("第一行\n")), utf16be(EditMarker), utf16be(QStringLiteral("\n")),
         "UTF-16BE", beTyped},
        {"UTF-16 LE without BOM", utf16le(QStringLiteral("第一行\r\n")), utf16le(EditMarker),
         utf16le(QStringLiteral("\r\n")), "UTF-16LE", leTyped},
        {"UTF-16 BE without BOM", utf16be(QStringLiteral("第一行\n")), utf16be(EditMarker),
         utf16be(QStringLiteral("\n")), "UTF-16BE", beTyped},
        {"ASCII, CRLF", "a\r\n", mark, "\r\nb\r\n", "UTF-8", utf8Typed},
        {"lone CR", "one\rtwo\r", mark, "\rthree\r", "UTF-8", utf8Typed},
        {"CRLF and LF mixed", "crlf\r\nlf\n", mark, "\r\nlast\n", "UTF-8", utf8Typed},
        {"CR, LF and CRLF mixed", "a\r\nb\n", mark, "\rc\rd\n", "UTF-8", utf8Typed},
        {"no final newline", "first\nsecond ", mark, " end", "UTF-8", utf8Typed},
        {"U+00A0, U+2028 and U+2029", utf8(QStringLiteral("a\u00A0b\u2028c ")), mark,
         utf8(QStringLiteral("\u00A0\u2029d\n")), "UTF-8", utf8Typed},
        {"NUL bytes", QByteArray("a\0b ", 4), mark, QByteArray("\0\nz\0", 4), "UTF-8", utf8Typed},
        {"UTF-8 text with bytes valid in no encoding",
         utf8(QStringLiteral("第一行是 UTF-8 的文字, Ünïcödé\n")) + "\xFF ", mark, " \xC0\n", "UTF-8", utf8Typed},
        {"bytes valid in no encoding first",
         QByteArray("\xFF\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\n\xC3\x28\xC0\xAF"), mark,
         QByteArray("\xE4\xB8\xAD\x81"), "UTF-8", utf8Typed},
        {"Chinese text with stray bytes", gbk(QStringLiteral("中文内容,")) + QByteArray("\xFF"), mark,
         gbk(QStringLiteral("。\n")) + "\x81", "GB18030", gbTyped},
        {"a GBK file cut short",
         QByteArray("\xB5\xDA\xD2\xBB\xD0\xD0\n\xB5\xDA\xB6\xFE\xD0\xD0\n\xB5"),
         {},
         {},
         "GB18030",
         gbTyped},
        {"an empty file", {}, {}, {}, "UTF-8", utf8Typed},
    };
    return files;
}

} // namespace testing
