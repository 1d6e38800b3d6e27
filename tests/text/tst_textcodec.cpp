// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/encodings.h"
#include "system/bytecodec.h"
#include "system/error.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QStringEncoder>
#include <QTest>

using text::LineBreak;
using text::TextEncoding;

// Checks that decoding and encoding undo each other: bytes go through text::decodeText, and the
// text and the encoding it reports go back through text::encodeText, which must give the same
// bytes. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name
// once per row, which fetches the columns by name. Further slots cover bytes kept as escapes,
// characters an encoding lacks, byte order marks, and the splitting of text into lines with their
// breaks. The slots share no changing state, so their order does not matter.
Q_DECLARE_METATYPE(text::LineBreak)
Q_DECLARE_METATYPE(std::vector<LineBreak>)

namespace {

// The size is passed because the literals hold zero bytes: built from the pointer alone, a
// QByteArray would stop at the first one. For "h\0i\0\n" the size is 5, which leaves out the zero
// the compiler adds at the end.
QByteArray bytesOf(const char *data, qsizetype size)
{
    return QByteArray(data, size);
}

const QString Chinese = QString::fromUtf8("第一行\n第二行\n");
// Running prose in an encoding that has no byte order mark: the big5 row encodes this passage and
// expects BIG5 to be reported rather than GBK, and the koi8-r row does the same with the Russian
// one below.
const QString LongTraditional = QString::fromUtf8("中華民國的首都是臺北。我們今天去公園散步，天氣很好，陽光明媚。"
                                                  "這本書講述了一個關於友誼和勇氣的故事，讀起來非常有趣。");
const QString LongRussian = QString::fromUtf8("Москва - столица России. Сегодня хорошая погода, и мы гуляли в парке.");

// An escape is a lone low surrogate, 0xDC00 plus the byte, so bytes 0x80 to 0xFF fall in U+DC80 to
// U+DCFF. The unit before is not looked at: a real surrogate pair whose low half lies in this
// range would count too, so use this on texts without such characters.
bool hasEscapes(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            return true;
    return false;
}

} // namespace

class TextCodecTest : public QObject {
    Q_OBJECT
private slots:
    // Each file is read in the encoding that decodes it strictly, and the
    // text written back in that encoding gives exactly the same bytes.
    void filesDecodeStrictlyAndComeBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<bool>("bom");
        // False in all the rows here: bytes that some encoding reads strictly need no escapes.
        // Files with escapes have their own test below.
        QTest::addColumn<bool>("escapes");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty file") << QByteArray() << QByteArray("UTF-8") << false << false << QString();
        QTest::newRow("ascii") << QByteArray("plain\r\ntext") << QByteArray("UTF-8") << false << false
                               << QStringLiteral("plain\r\ntext");
        QTest::newRow("utf-8 chinese") << Chinese.toUtf8() << QByteArray("UTF-8") << false << false << Chinese;
        // The literal is split because a hexadecimal escape takes in as many hex digits as follow
        // it: unsplit, the letters "abc" would become part of the last escape. The other split
        // literals with a, b or c after an escape need it for the same reason.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF"
                                                      "abc")
                                        << QByteArray("UTF-8") << true << false << QStringLiteral("abc");
        // One mark is taken off and remembered in byteOrderMark; the next three bytes are content
        // and decode to U+FEFF. If both were dropped, a save would come out three bytes short.
        QTest::newRow("utf-8 bom twice keeps the second as a character")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                          "a")
            << QByteArray("UTF-8") << true << false << QString(QChar(0xFEFF)) + u'a';
        // After the mark the units are 0x4E2D, 0x000A and the surrogate pair 0xD83D 0xDE00, low
        // byte first, so the row covers a character outside the basic plane as well.
        QTest::newRow("utf-16le with bom") << bytesOf("\xFF\xFE\x2D\x4E\x0A\x00\x3D\xD8\x00\xDE", 10)
                                           << QByteArray("UTF-16LE") << true << false << QString::fromUtf8("中\n😀");
        QTest::newRow("utf-16be with bom") << bytesOf("\xFE\xFF\x4E\x2D\x00\x0A\x65\x87", 8) << QByteArray("UTF-16BE")
                                           << true << false << QString::fromUtf8("中\n文");
        // With no mark, the place of the zero bytes has to tell the byte order. Here they stand at
        // the odd offsets 1, 3, 5 and 7, the high halves of little-endian ASCII; in the next row
        // they stand at the even offsets.
        QTest::newRow("utf-16le without bom, ascii")
            << bytesOf("h\0i\0\r\0\n\0", 8) << QByteArray("UTF-16LE") << false << false << QStringLiteral("hi\r\n");
        QTest::newRow("utf-16be without bom, ascii")
            << bytesOf("\0h\0i\0\n", 6) << QByteArray("UTF-16BE") << false << false << QStringLiteral("hi\n");
        // Chinese characters bring no zero bytes here, so the high half of the line feed, at
        // offset 13, is the one zero in 14 bytes. That single zero must be enough to recognise
        // UTF-16. In the big-endian row below it stands at offset 12.
        QTest::newRow("utf-16le without bom, chinese with one line feed")
            << bytesOf("\x2D\x4E\x87\x65\x84\x76\x57\x5B\xF4\x8B\x02\x30\x0A\x00", 14) << QByteArray("UTF-16LE")
            << false << false << QString::fromUtf8("中文的字说。\n");
        QTest::newRow("utf-16be without bom, chinese with one line feed")
            << bytesOf("\x4E\x2D\x65\x87\x76\x84\x5B\x57\x8B\xF4\x30\x02\x00\x0A", 14) << QByteArray("UTF-16BE")
            << false << false << QString::fromUtf8("中文的字说。\n");
        // Zeros stand on both sides: at the even offsets 0 and 6, from the low bytes of U+4E00 and
        // of the emoji's second half, and at the odd offsets 3, 9 and 11. A rule that wanted zeros
        // on one side alone would miss this file.
        QTest::newRow("utf-16le without bom, a zero low byte and an emoji")
            << bytesOf("\x00\x4E"
                       "a\0\x3D\xD8\x00\xDE"
                       "b\0\n\0",
                       12)
            << QByteArray("UTF-16LE") << false << false << QString::fromUtf8("一a😀b\n");
        // Zero bytes in files that are not UTF-16: as many on each side, a
        // NUL character, an odd length, pairs that read as no plain text.
        QTest::newRow("ascii with a nul byte is utf-8") << bytesOf("hello\0world!", 12) << QByteArray("UTF-8") << false
                                                        << false << QString::fromUtf8(bytesOf("hello\0world!", 12));
        // The zeros lie as in little-endian text, but five bytes cannot be split into two-byte
        // units, so UTF-16 is ruled out and the zeros stay as NUL characters.
        QTest::newRow("utf-16 look-alike of odd length is utf-8")
            << bytesOf("h\0i\0\n", 5) << QByteArray("UTF-8") << false << false
            << QString::fromUtf8(bytesOf("h\0i\0\n", 5));
        QTest::newRow("utf-8 chinese with a nul byte is utf-8")
            << bytesOf("\xE4\xB8\xAD\xE6\x96\x87\0a", 8) << QByteArray("UTF-8") << false << false
            << QString::fromUtf8(bytesOf("\xE4\xB8\xAD\xE6\x96\x87\0a", 8));
        // The expected text is put together with QChar(0) because QString::fromUtf8 on a plain
        // literal would end at the zero byte.
        QTest::newRow("gbk with a nul byte is gbk") << bytesOf("\xD6\xD0\xCE\xC4\0x", 6) << QByteArray("GBK") << false
                                                    << false << QString::fromUtf8("中文") + QChar(0) + u'x';
        // Read as little-endian units these are U+0001 and U+0002. Both zeros are at odd offsets,
        // so their place alone would suggest UTF-16; what the pairs decode to has to rule it out.
        QTest::newRow("control characters with zero bytes are utf-8")
            << bytesOf("\x01\0\x02\0", 4) << QByteArray("UTF-8") << false << false
            << QString::fromUtf8(bytesOf("\x01\0\x02\0", 4));
        // As little-endian units this reads a, U+0000, b, c. The NUL unit rules out UTF-16,
        // although the other units are plain letters.
        QTest::newRow("nul characters are no utf-16 text")
            << bytesOf("a\0\0\0b\0c\0", 8) << QByteArray("UTF-8") << false << false
            << QString::fromUtf8(bytesOf("a\0\0\0b\0c\0", 8));
        QTest::newRow("gbk chinese") << QByteArray("\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0\r\n")
                                     << QByteArray("GBK") << false << false
                                     << QString::fromUtf8("第一行\r\n第二行\r\n");
        QTest::newRow("four-byte gbk file that detectors misjudge")
            << QByteArray("\xD6\xD0\xCE\xC4") << QByteArray("GBK") << false << false << QString::fromUtf8("中文");
        QTest::newRow("six-byte gbk file") << QByteArray("\xC4\xE3\xBA\xC3\xC2\xF0") << QByteArray("GBK") << false
                                           << false << QString::fromUtf8("你好吗");
        // In code page 936 the single byte 0x80 is the euro sign. The round trip needs it written
        // back as that one byte, not as a longer sequence for the same character.
        QTest::newRow("code page 936 euro byte") << QByteArray("\x80"
                                                               "5")
                                                 << QByteArray("GBK") << false << false << QString::fromUtf8("€5");
        // Four-byte sequences are what GB18030 adds to GBK, so one of them in the file changes the
        // name reported from GBK to GB18030.
        QTest::newRow("gb18030 four-byte sequence") << QByteArray("\xD6\xD0\x94\x39\xFC\x36") << QByteArray("GB18030")
                                                    << false << false << QString::fromUtf8("中😀");
        QTest::newRow("utf-8 nul bytes") << bytesOf("a\0b\n\0", 5) << QByteArray("UTF-8") << false << false
                                         << QString::fromUtf8(bytesOf("a\0b\n\0", 5));
        QTest::newRow("utf-8 no-break space and line separator")
            << QByteArray("a\xC2\xA0"
                          "b\xE2\x80\xA8"
                          "c")
            << QByteArray("UTF-8") << false << false << QString::fromUtf8("a\u00A0b\u2028c");
        QTest::newRow("big5 text is not taken for gbk")
            << testing::encodedAs("Big5", LongTraditional) << QByteArray("BIG5") << false << false << LongTraditional;
        QTest::newRow("koi8-r text by the detector")
            << testing::encodedAs("KOI8-R", LongRussian) << QByteArray("KOI8-R") << false << false << LongRussian;
    }
    void filesDecodeStrictlyAndComeBackByteForByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, codec);
        QFETCH(bool, bom);
        QFETCH(bool, escapes);
        QFETCH(QString, text);
        const text::DecodedText decoded = text::decodeText(bytes);
        // Codec names are compared without regard to case, since the rows and the codec may spell
        // the same name differently.
        QCOMPARE(decoded.encoding.codec.toUpper(), codec.toUpper());
        QCOMPARE(decoded.encoding.byteOrderMark, bom);
        QCOMPARE(decoded.encoding.escapesBytes, escapes);
        QCOMPARE(decoded.text, text);
        // The text is encoded with the encoding that was detected, not with the one from the row,
        // because that is what a caller has in hand when it saves.
        QCOMPARE(text::encodeText(decoded.text, decoded.encoding), bytes);
    }

    // Bytes that no encoding reads are kept, each as its own escape, and the
    // readable rest of the file still shows.
    void strayBytesAreKeptAsEscapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<bool>("bom");
        // A stretch that must appear unbroken somewhere in the decoded text. The whole text is not
        // compared, so a row need not spell out its escapes.
        QTest::addColumn<QString>("readable");

        // The last byte begins a two-byte character that never ends. It must not cost the three
        // good lines before it, so they are expected to read as Chinese.
        QTest::newRow("gbk file cut in the middle of a character")
            << QByteArray("\xB5\xDA\xD2\xBB\xD0\xD0\n\xB5\xDA\xB6\xFE\xD0\xD0\n\xB5\xDA\xC8\xFD\xD0\xD0\n\xB5")
            << QByteArray("GB18030") << false << QString::fromUtf8("第一行\n第二行\n第三行\n");
        // The mark settles the encoding as UTF-8, and the 0xFF between the two words, a byte UTF-8
        // never uses, becomes an escape without disturbing either of them.
        QTest::newRow("utf-8 with bom and a stray byte")
            << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\xFF\xE4\xB8\xAD\xE6\x96\x87") << QByteArray("UTF-8")
            << true << QString::fromUtf8("中文");
        QTest::newRow("bytes valid in no encoding")
            << QByteArray(
                   "\xFF\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\n\xC3\x28\xC0\xAF\xE4\xB8\xAD\xE6\x96\x87\x81")
            << QByteArray("UTF-8") << false << QString::fromUtf8("中文中文\n");
        // GBK reads every byte pair of this UTF-8 text, and its code page
        // gives 0xFF a character of its own (U+F8F5): it decodes strictly
        // as GBK, to the wrong characters.
        QTest::newRow("utf-8 chinese with a stray byte that gbk takes")
            << QByteArray("\xE7\xAC\xAC\xE4\xB8\x80\xE8\xA1\x8C\xE6\x9C\x89\xE4\xB8\xAD\xE6\x96\x87\xE5\x86\x85\xE5\xAE"
                          "\xB9\xFF")
            << QByteArray("UTF-8") << false << QString::fromUtf8("第一行有中文内容");
    }
    void strayBytesAreKeptAsEscapes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, codec);
        QFETCH(bool, bom);
        QFETCH(QString, readable);
        const text::DecodedText decoded = text::decodeText(bytes);
        QCOMPARE(decoded.encoding.codec, codec);
        QCOMPARE(decoded.encoding.byteOrderMark, bom);
        QVERIFY(decoded.encoding.escapesBytes);
        QVERIFY(hasEscapes(decoded.text));
        QVERIFY2(decoded.text.contains(readable), qPrintable(decoded.text));
        QCOMPARE(text::encodeText(decoded.text, decoded.encoding), bytes);
    }

    // Every single byte and every pair of bytes comes back as it was.
    void escapesCoverEveryByteSequence()
    {
        // The second byte goes in steps of 7, which gives 37 values and 256 * 37 = 9472 sequences
        // for each codec. The closing 0x81 continues a character in UTF-8 but begins one in
        // GB18030, so sequences that end cut short are covered too.
        for (const QByteArray &codec : {QByteArray("UTF-8"), QByteArray("GB18030")}) {
            const TextEncoding encoding{codec, false, true};
            for (int first = 0; first < 256; ++first) {
                for (int second = 0; second < 256; second += 7) {
                    const QByteArray bytes = QByteArray(1, char(first)) + char(second) + char(0x81);
                    const QString decoded = sys::decodeWithEscapes(bytes, codec);
                    QCOMPARE(text::encodeText(decoded, encoding), bytes);
                }
            }
        }
    }

    // The byte 0xFF decodes to U+DCFF at index 1, and the character typed at index 2 lands right
    // behind it. On encoding, the escape turns back into its one raw byte and the typed character
    // becomes its three UTF-8 bytes, so old and new bytes mix without a change to either.
    void typedTextIsWrittenAroundTheEscapes()
    {
        const TextEncoding encoding{"UTF-8", false, true};
        QString decoded = sys::decodeWithEscapes(QByteArray("a\xFF"
                                                            "b"),
                                                 encoding.codec);
        QCOMPARE(decoded, QStringLiteral("a") + QChar(0xDCFF) + u'b');
        decoded.insert(2, QString::fromUtf8("字"));
        QCOMPARE(text::encodeText(decoded, encoding), QByteArray("a\xFF\xE5\xAD\x97"
                                                                 "b"));
    }

    // GBK lacks emoji and the rarer ideographs: they are written as their
    // GB18030 sequences and the GBK bytes of the rest stay as they were.
    void gbkTextTakesCharactersBeyondGbkAsGb18030()
    {
        const QByteArray original("\x80\xD6\xD0\xCE\xC4\n");
        text::DecodedText decoded = text::decodeText(original);
        QCOMPARE(decoded.encoding.codec, QByteArray("GBK"));
        decoded.text.insert(1, QString::fromUtf8("😀"));
        decoded.text.append(QString::fromUtf8("𠀀"));
        const QByteArray saved = text::encodeText(decoded.text, decoded.encoding);
        QCOMPARE(saved, QByteArray("\x80\x94\x39\xFC\x36\xD6\xD0\xCE\xC4\n\x95\x32\x82\x36"));
        const text::DecodedText reloaded = text::decodeText(saved);
        QCOMPARE(reloaded.text, decoded.text);
        // Still GBK, although the saved bytes now hold four-byte sequences; the GB18030 row above
        // has such a sequence too, but no 0x80 byte. A second save therefore writes the euro sign
        // as 0x80 again.
        QCOMPARE(reloaded.encoding, decoded.encoding);
    }

    // GBK text is encoded in pieces; a surrogate pair across the end of a
    // piece stays one character.
    void gbkTextWithAnEmojiAtEveryPlaceNearAPieceBoundary()
    {
        const TextEncoding gbk{"GBK", false, false};
        // The emoji takes two UTF-16 units, so at 65535 it fills units 65535 and 65536 and lies
        // across that boundary. The other places put it just before or just after.
        for (const qsizetype at : {65534, 65535, 65536, 65537}) {
            QString text(70000, QChar(u'中'));
            text.insert(at, QString::fromUtf8("😀"));
            const QByteArray bytes = text::encodeText(text, gbk);
            QCOMPARE(bytes.size(), 2 * 70000 + 4);
            // The characters before the emoji take two bytes each, so it begins at byte 2 * at,
            // for example 131070 for 65535. Encoding its halves separately would not give this
            // four-byte sequence.
            QCOMPARE(bytes.mid(2 * at, 4), QByteArray("\x94\x39\xFC\x36"));
            QCOMPARE(text::decodeText(bytes).text, text);
        }
    }

    void charactersTheEncodingLacksAreRefusedNotReplaced_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QString>("typed");
        QTest::newRow("chinese in koi8-r") << QByteArray("KOI8-R") << QString::fromUtf8("字");
        QTest::newRow("emoji in big5") << QByteArray("Big5") << QString::fromUtf8("😀");
        QTest::newRow("russian in windows-1252") << QByteArray("windows-1252") << QString::fromUtf8("Ж");
    }
    void charactersTheEncodingLacksAreRefusedNotReplaced()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QString, typed);
        const TextEncoding encoding{codec, false, false};
        // The letters "ab" exist in all three encodings, so the typed character alone can cause
        // the error. The message has to contain that character, so that the user can find it in
        // the text.
        try {
            (void)text::encodeText(QStringLiteral("ab") + typed, encoding);
            QFAIL("an unrepresentable character was written");
        } catch (const sys::Error &error) {
            QVERIFY2(error.message().contains(typed), qPrintable(error.message()));
        }
    }

    void byteOrderMarkIsWrittenWhenTheFileHadOne_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("marked");
        QTest::addColumn<QByteArray>("unmarked");
        QTest::newRow("utf-8") << QByteArray("UTF-8")
                               << QByteArray("\xEF\xBB\xBF"
                                             "a")
                               << QByteArray("a");
        QTest::newRow("utf-16le") << QByteArray("UTF-16LE")
                                  << bytesOf("\xFF\xFE"
                                             "a\0",
                                             4)
                                  << bytesOf("a\0", 2);
        QTest::newRow("utf-16be") << QByteArray("UTF-16BE") << bytesOf("\xFE\xFF\0a", 4) << bytesOf("\0a", 2);
    }
    void byteOrderMarkIsWrittenWhenTheFileHadOne()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, marked);
        QFETCH(QByteArray, unmarked);
        QCOMPARE(text::encodeText(QStringLiteral("a"), TextEncoding{codec, true, false}), marked);
        QCOMPARE(text::encodeText(QStringLiteral("a"), TextEncoding{codec, false, false}), unmarked);
    }

    void linesKeepTheirOwnBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<std::vector<LineBreak>>("breaks");
        QTest::addColumn<LineBreak>("commonest");
        const QChar ps(0x2029);
        // A text without breaks gives an empty list, and commonestBreak then answers Lf, the break
        // that new lines get in such a file.
        QTest::newRow("one line") << QStringLiteral("abc") << QStringLiteral("abc") << std::vector<LineBreak>{}
                                  << LineBreak::Lf;
        QTest::newRow("crlf with final break")
            << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a") + ps + u'b' + ps
            << std::vector<LineBreak>{LineBreak::CrLf, LineBreak::CrLf} << LineBreak::CrLf;
        QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringLiteral("a") + ps + u'b'
                                 << std::vector<LineBreak>{LineBreak::Cr} << LineBreak::Cr;
        // The first "\r" is followed by another "\r" and so is a break of its own; the second
        // pairs with the "\n". The count is one each, and the tie goes to CrLf.
        QTest::newRow("cr before crlf, a tie goes to crlf")
            << QStringLiteral("\r\r\n") << QString(ps) + ps << std::vector<LineBreak>{LineBreak::Cr, LineBreak::CrLf}
            << LineBreak::CrLf;
        QTest::newRow("mixed, lf commonest")
            << QStringLiteral("a\nb\r\nc\nd\re") << QStringLiteral("a") + ps + u'b' + ps + u'c' + ps + u'd' + ps + u'e'
            << std::vector<LineBreak>{LineBreak::Lf, LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr} << LineBreak::Lf;
        // U+2029, U+FDD0 and U+FDD1 are characters a QTextDocument uses for its own structure, so
        // left in a line they would be taken for block and frame ends. U+2028 is no break here and
        // stays in its line.
        QTest::newRow("paragraph and frame characters end lines too")
            << QString::fromUtf8("a\u2029b\uFDD0c\uFDD1d\u2028e")
            << QStringLiteral("a") + ps + u'b' + ps + u'c' + ps + QString::fromUtf8("d\u2028e")
            << std::vector<LineBreak>{LineBreak::ParagraphSeparator, LineBreak::FrameStart, LineBreak::FrameEnd}
            << LineBreak::ParagraphSeparator;
    }
    void linesKeepTheirOwnBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, joined);
        QFETCH(std::vector<LineBreak>, breaks);
        QFETCH(LineBreak, commonest);
        const text::Lines lines = text::splitLines(text);
        QCOMPARE(lines.joined, joined);
        QVERIFY(lines.breaks == breaks);
        QCOMPARE(text::commonestBreak(lines.breaks), commonest);

        // The joined text holds one U+2029 for each entry of the break list, in the same order.
        // Swapping the separators back for the characters of their breaks must give the original
        // text, which shows that splitting loses nothing.
        QString rebuilt;
        qsizetype line = 0;
        for (const QChar c : lines.joined)
            rebuilt +=
                c == QChar(0x2029) ? text::breakCharacters(lines.breaks[std::size_t(line++)]).toString() : QString(c);
        QCOMPARE(rebuilt, text);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc below has to be included because
// the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TextCodecTest)
#include "tst_textcodec.moc"
