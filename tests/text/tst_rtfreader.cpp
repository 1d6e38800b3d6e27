// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/rtfreader.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A high half directly followed by a low half is a pair, and the extra step of i passes over both.
// Any other half counts as lone: a high one at the end of the text, a high one before an ordinary
// character, or a low one with nothing before it.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// A document with most of what writers put in one: tables, groups, fields,
// Unicode with fallbacks, code page bytes, pictures.
const QByteArray Letter =
    R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss\fcharset0 Arial;}})"
    R"({\colortbl ;\red255\green0\blue0;}{\*\generator Msftedit 5.41;}\viewkind4\uc1\pard\lang2052\f0\fs24 )"
    R"(\'c4\'e3\'ba\'c3\f1 , \cf1\b world\b0\cf0 !\par {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}})"
    R"(\tab\u20013?\uc2\u25991\'ce\'c4 {\pict\wmetafile8\picw10 0102abcd}end\par})";

} // namespace

// Feeds byte strings to rtfToText() and compares the whole resulting text, first for single
// constructs, then for documents as writers make them, then for damaged input. Two further tests
// know no exact result: they cut one document at every length and mix tokens at random, checking
// only rules that hold for any input. isRichText(), which decides by the first bytes alone, has
// its own table.
class RtfReaderTest : public QObject {
    Q_OBJECT
private slots:
    // Most rows are raw strings, so their backslashes stand as they do in a file; rows that need
    // real line breaks or raw high bytes use ordinary literals. One blank after a control word
    // only ends the word and is not text.
    void readsTheVisibleText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain") << QByteArray(R"({\rtf1\ansi Hello world})") << QStringLiteral("Hello world");
        // Both \par and \line give one line break, and a \par at the very end leaves a trailing
        // one.
        QTest::newRow("paragraphs and line breaks")
            << QByteArray(R"({\rtf1 one\par two\line three\par})") << QStringLiteral("one\ntwo\nthree\n");
        QTest::newRow("tab") << QByteArray(R"({\rtf1 a\tab b})") << QStringLiteral("a\tb");
        QTest::newRow("unicode with one-byte fallback")
            << QByteArray(R"({\rtf1 \u20013?\u25991?})") << QString::fromUtf8("中文");
        QTest::newRow("unicode with two code page bytes as fallback")
            << QByteArray(R"({\rtf1\ansicpg936\uc2\u20013\'d6\'d0x})") << QString::fromUtf8("中x");
        QTest::newRow("unicode without fallback") << QByteArray(R"({\rtf1\uc0\u20013 x})") << QString::fromUtf8("中x");
        // The 2 set inside the group ends with it. Outside, the default of 1 holds again, so only
        // the question mark is dropped.
        QTest::newRow("fallback count is local to its group")
            << QByteArray(R"({\rtf1{\uc2\u20013\'d6\'d0}\u25991?})") << QString::fromUtf8("中文");
        // Two fallback characters are still due when the group closes. The closing brace cancels
        // them, or x would be lost.
        QTest::newRow("fallback ends with its group")
            << QByteArray(R"({\rtf1\uc2{\u20013}x})") << QString::fromUtf8("中x");
        // The numbers are signed 16-bit values: -10179 + 65536 is 0xD83D and -8704 + 65536 is
        // 0xDE00, and together these halves form U+1F600.
        QTest::newRow("negative unicode values make a surrogate pair")
            << QByteArray(R"({\rtf1 \u-10179?\u-8704?})") << QString::fromUtf8("😀");
        QTest::newRow("code page 936 bytes")
            << QByteArray(R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})") << QString::fromUtf8("中文");
        QTest::newRow("raw code page bytes")
            << QByteArray("{\\rtf1\\ansicpg936 \xD6\xD0\xCE\xC4}") << QString::fromUtf8("中文");
        // Decoding follows the current font, so it can change in mid-text: character set 134 reads
        // two bytes as one Chinese character, character set 0 reads the single byte E9 as é.
        QTest::newRow("the font's character set decides")
            << QByteArray(
                   R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss\fcharset0 Arial;}})"
                   R"(\f0 \'d6\'d0\f1 \'e9})")
            << QString::fromUtf8("中é");
        // Without a code page in the header, the font's character set 136 alone makes these two
        // bytes one Big5 character.
        QTest::newRow("big5 font") << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset136 x;}}\f0\'a4\'a4})")
                                   << QString::fromUtf8("中");
        // No \f0 appears in the body; the character set comes through \deff0.
        QTest::newRow("default font's character set")
            << QByteArray(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset134 x;}}\'d6\'d0})") << QString::fromUtf8("中");
        QTest::newRow("windows-1252 by default") << QByteArray(R"({\rtf1\ansi caf\'e9})") << QString::fromUtf8("café");
        // Two reasons to skip a group meet here: destinations known to hold no text, such as the
        // colour table, and unknown words marked with \*.
        QTest::newRow("hidden destinations are skipped")
            << QByteArray(
                   R"({\rtf1{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}})"
                   R"({\*\generator Writer;}a{\pict\pngblip 89504e47}b{\*\unknown x}c})")
            << QStringLiteral("abc");
        QTest::newRow("escaped braces and backslash")
            << QByteArray(R"({\rtf1 \{braces\} and \\backslash})") << QStringLiteral("{braces} and \\backslash");
        QTest::newRow("field shows its result")
            << QByteArray(R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} here})")
            << QStringLiteral("see link here");
        // The four bytes after the blank, }}{}, are data. The brace after them closes the picture,
        // and b is text again. Read as braces, they would end the document early.
        QTest::newRow("binary data is skipped, braces and all")
            << QByteArray(R"({\rtf1 a{\pict\bin4 }}{}}b})") << QStringLiteral("ab");
        QTest::newRow("unicode part of upr")
            << QByteArray(R"({\rtf1 {\upr{ansi}{\*\ud{\u20013?}}}})") << QString::fromUtf8("中");
        // \v hides up to the end of its group or up to \v0, whichever applies, so both b and d
        // show.
        QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v hidden}b\v c\v0 d})") << QStringLiteral("abd");
        QTest::newRow("special characters")
            << QByteArray(R"({\rtf1 a\~b\emdash c\lquote d\rquote})") << QString::fromUtf8("a\u00A0b—c‘d’");
        QTest::newRow("list numbers kept")
            << QByteArray(R"({\rtf1{\listtext 1.\tab}item})") << QStringLiteral("1.\titem");
        // Writers break lines anywhere in the source, so a bare CR or LF adds nothing; in the next
        // row the backslash before the line feed makes it a paragraph.
        QTest::newRow("line breaks in the source are no text") << QByteArray("{\\rtf1 a\r\nb}") << QStringLiteral("ab");
        QTest::newRow("escaped line break is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
        QTest::newRow("nothing after the document") << QByteArray(R"({\rtf1 a}b)") << QStringLiteral("a");
        QTest::newRow("a whole letter") << Letter << QString::fromUtf8("你好, world!\nlink\t中文 end\n");
    }
    void readsTheVisibleText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(text::rtfToText(rtf), text);
    }

    // Documents as writers make them: every word of the document shows, the
    // words outside the body after it under their marks, and what writers add
    // for older readers does not show twice.
    void documentsShowEveryWordOnce_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        // Both forms of the picture are dropped, but its paragraph stays, which gives the empty
        // line.
        QTest::newRow("a picture in a shape and its fallback for older readers")
            << QByteArray(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\pard Before the picture.\par )"
                          R"({\*\shppict{\pict{\*\picprop{\sp{\sn shapeType}{\sv 75}}}\pngblip 89504e470d0a1a0a}})"
                          R"({\nonshppict{\pict\picw10\pich10\wmetafile8 0100090000}}\par After the picture.\par})")
            << QStringLiteral("Before the picture.\n\nAfter the picture.\n");
        // Footnotes and endnotes are counted apart, so both references read [1]. \ftnalt makes the
        // second note an endnote. The notes leave the sentence and follow the body, each kind
        // under its own mark.
        QTest::newRow("a footnote and an endnote")
            << QByteArray(R"({\rtf1\ansi{\stylesheet{\s15 footnote text;}{\*\cs16\additive\super footnote reference;}})"
                          R"(\pard\plain First claim{\cs16\super\chftn {\footnote \pard\plain\s15 {\cs16\super\chftn })"
                          R"( A source for it.}}. Second{\cs16\super\chftn {\footnote \ftnalt \pard\plain )"
                          R"({\cs16\super\chftn } An endnote.}} done.\par})")
            << QStringLiteral(
                   "First claim[1]. Second[1] done.\n[脚注]\n[1] A source for it.\n[尾注]\n[1] An endnote.\n");
        // \* marks a destination that may be skipped if unknown; \footnote is known, so its text
        // is kept.
        QTest::newRow("footnotes numbered in order, as optional destinations")
            << QByteArray("{\\rtf1 One{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\plain  First.}, two"
                          "{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\plain  Second.\\par}.\\par}")
            << QStringLiteral("One[1], two[2].\n[脚注]\n[1] First.\n[2] Second.\n");
        // Without \chftn there is no number to put in; the star written by hand stays in the text
        // and in the note.
        QTest::newRow("a footnote with a mark of its own")
            << QByteArray(R"({\rtf1 See{\super *}{\footnote {\super *} Mine.} here})")
            << QStringLiteral("See* here\n[脚注]\n* Mine.\n");
        // The second header differs only in its control word, not in its words, and is left out.
        // The footers differ and both show. \sect adds the empty line between the two body
        // paragraphs.
        QTest::newRow("headers and footers, a repeated one once")
            << QByteArray(R"({\rtf1\ansi{\header \pard\qc Annual report\par}{\footer \pard Page )"
                          R"({\field{\*\fldinst PAGE}{\fldrslt 1}}\par}\pard Body.\par\sect\sectd{\headerl \pard\qc )"
                          R"(Annual report\par}{\footerf \pard First page\par}More.\par})")
            << QStringLiteral("Body.\n\nMore.\n[页眉]\nAnnual report\n[页脚]\nPage 1\nFirst page\n");
        // The words stand twice in the source, once in the shape and once in \shprslt for older
        // readers. Only the shape's copy counts.
        QTest::newRow("a text box in a shape, its drawing-object form left out")
            << QByteArray(R"({\rtf1\ansi Body text.\par{\shp{\*\shpinst\shpleft0\shptop0{\sp{\sn shapeType}{\sv 202}})"
                          R"({\sp{\sn fFilled}{\sv 0}}{\shptxt \pard Boxed words\par}}{\shprslt{\*\do\dobxcolumn)"
                          R"(\dptxbx{\dptxbxtext\pard Boxed words\par}}}}After.\par})")
            << QStringLiteral("Body text.\nAfter.\n[文本框]\nBoxed words\n");
        QTest::newRow("text boxes in a group of shapes")
            << QByteArray(
                   R"({\rtf1 A{\shpgrp{\*\shpinst{\shp{\*\shpinst{\shptxt one}}}{\shp{\*\shpinst{\shptxt two}}}}}B})")
            << QStringLiteral("AB\n[文本框]\none\ntwo\n");
        // Here no shape surrounds the drawing object, so its text box is the only copy and has to
        // show.
        QTest::newRow("the text box of an older drawing object")
            << QByteArray(R"({\rtf1 A{\*\do\dobxpage\dptxbx{\dptxbxtext\pard Old box\par}}B})")
            << QStringLiteral("AB\n[文本框]\nOld box\n");
        // Each cell, nested or not, ends in a tab and each row in a line break. The inner row's
        // break comes from \nestrow inside an optional group, which therefore cannot be skipped
        // whole. The \nonesttables copy is dropped.
        QTest::newRow("a nested table and its fallback for older readers")
            << QByteArray(R"({\rtf1\ansi\trowd\cellx3000\cellx6000\pard\intbl Outer A\cell\pard\intbl\itap2 Inner 1)"
                          R"(\nestcell Inner 2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
                          R"({\nonesttables Inner 1 Inner 2\par}\pard\intbl\itap1 Outer B\cell\row\pard After\par})")
            << QStringLiteral("Outer A\tInner 1\tInner 2\t\nOuter B\t\nAfter\n");
        // \plain resets the font inside the note, and \f0 sets it again for the bytes that follow.
        // The note has no \chftn of its own, so its text carries no number.
        QTest::newRow("a GBK document with a footnote")
            << QByteArray(R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})"
                          R"(\f0\fs24 \'d6\'d0\'ce\'c4{\super\chftn}{\footnote\pard\plain\f0 \'b2\'e2\'ca\'d4}\par})")
            << QString::fromUtf8("中文[1]\n[脚注]\n测试\n");
        // The initials, the author and the reference are hidden; only the words of the comment
        // follow the body.
        QTest::newRow("a comment")
            << QByteArray(R"({\rtf1 Agreed{\*\atnid JS}{\*\atnauthor Jan}\chatn{\*\annotation{\*\atnref 1}\pard )"
                          R"(Check this.}.})")
            << QStringLiteral("Agreed.\n[批注]\nCheck this.\n");
        QTest::newRow("an object shows its result")
            << QByteArray(R"({\rtf1 a{\object\objemb{\*\objclass Word.Document.8}{\*\objdata 0102}{\result b}}c})")
            << QStringLiteral("abc");
        QTest::newRow("list numbers for readers without lists")
            << QByteArray(R"({\rtf1{\pntext\f1 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}First\par)"
                          R"({\listtext\pard\plain 2.\tab}\ls1 Second\par})")
            << QStringLiteral("1.\tFirst\n2.\tSecond\n");
        // Being hidden carries over to what is nested inside: a note, text box or header in such a
        // group adds neither words nor a heading after the body.
        QTest::newRow("notes in hidden text or in pictures stay hidden")
            << QByteArray(R"({\rtf1 a{\v{\footnote hidden}}b{\nonshppict{\shp{\*\shpinst{\shptxt boxed}}}}c)"
                          R"({\*\shppict{\pict{\header head}}}d})")
            << QStringLiteral("abcd");
        QTest::newRow("a UTF-8 byte order mark before the document")
            << QByteArray("\xEF\xBB\xBF{\\rtf1\\ansi Hello}") << QStringLiteral("Hello");
        QTest::newRow("blank lines before the document")
            << QByteArray("\r\n \r\n\t{\\rtf1\\ansi Hello}") << QStringLiteral("Hello");
    }
    void documentsShowEveryWordOnce()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(text::rtfToText(rtf), text);
    }

    // Damaged input never raises an error here: whatever could be read up to the damage, and after
    // it where possible, is the result.
    void malformedInputIsReadAsFarAsItGoes_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // Deep enough that a reader calling itself once per group could exhaust the stack.
        const int deep = 100000;
        QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 a}}}})") << QStringLiteral("a");
        QTest::newRow("missing closing braces") << QByteArray(R"({\rtf1 {\b bold)") << QStringLiteral("bold");
        QTest::newRow("cut after a backslash") << QByteArray(R"({\rtf1 a\)") << QStringLiteral("a");
        QTest::newRow("cut inside a hex byte") << QByteArray(R"({\rtf1 a\'d)") << QStringLiteral("a");
        // Only the backslash and the quote are dropped; the two letters that are no hex digits
        // stay as text.
        QTest::newRow("bad hex byte") << QByteArray(R"({\rtf1 a\'zzb})") << QStringLiteral("azzb");
        // Without a number there is no character and so no fallback either, which is why b is
        // kept.
        QTest::newRow("unicode word without a number") << QByteArray(R"({\rtf1 a\u b})") << QStringLiteral("ab");
        // The number fits no character, so none is written, but its fallback is dropped all the
        // same.
        QTest::newRow("huge number") << QByteArray(R"({\rtf1 \u99999999999999?a})") << QStringLiteral("a");
        // A length beyond the end takes the rest of the input; a negative one, in the next row,
        // takes nothing.
        QTest::newRow("huge binary length") << QByteArray(R"({\rtf1 a\bin999999999 xyz})") << QStringLiteral("a");
        QTest::newRow("negative binary length") << QByteArray(R"({\rtf1 a\bin-5 b})") << QStringLiteral("ab");
        QTest::newRow("very long control word")
            << QByteArray("{\\rtf1 a\\" + QByteArray(10000, 'x') + " b}") << QStringLiteral("ab");
        // Half a pair cannot stand in the text, so U+FFFD takes its place.
        QTest::newRow("lone surrogate") << QByteArray(R"({\rtf1 a\u-10179?b})") << QString::fromUtf8("a\uFFFDb");
        // The text inside the deep groups is left out, but the braces are still matched, so b
        // after them is read as ordinary text.
        QTest::newRow("deep nesting is left out")
            << QByteArray("{\\rtf1 a" + QByteArray(deep, '{') + "deep" + QByteArray(deep, '}') + "b}")
            << QStringLiteral("ab");
        QTest::newRow("deep nesting never closed")
            << QByteArray("{\\rtf1 a" + QByteArray(deep, '{') + "deep") << QStringLiteral("a");
        // The end of the input closes the open note, so its words still follow the body.
        QTest::newRow("a footnote never closed")
            << QByteArray(R"({\rtf1 a{\footnote b)") << QStringLiteral("a\n[脚注]\nb\n");
        QTest::newRow("a star at the end") << QByteArray(R"({\rtf1 a{\*)") << QStringLiteral("a");
        QTest::newRow("a star before a symbol") << QByteArray(R"({\rtf1 a{\*\~b}c})") << QStringLiteral("ac");
        // With no note to point to, the reference leaves no number behind.
        QTest::newRow("a footnote reference without a note")
            << QByteArray(R"({\rtf1 a\chftn b})") << QStringLiteral("ab");
        QTest::newRow("a text box outside any shape")
            << QByteArray(R"({\rtf1 a{\shptxt b}c})") << QStringLiteral("ac\n[文本框]\nb\n");
        QTest::newRow("no groups at all") << QByteArray("just text") << QStringLiteral("just text");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void malformedInputIsReadAsFarAsItGoes()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(text::rtfToText(rtf), text);
    }

    // Whatever the input, the text is never longer than the input and holds
    // no half of a surrogate pair (which could not be saved).
    void everyPrefixOfADocumentReads()
    {
        for (qsizetype length = 0; length <= Letter.size(); ++length) {
            const QByteArray prefix = Letter.left(length);
            const QString read = text::rtfToText(prefix);
            QVERIFY2(read.size() <= prefix.size(), prefix.constData());
            QVERIFY2(!hasLoneSurrogate(read), prefix.constData());
        }
    }

    void randomTokenSoupReads()
    {
        // Some tokens are deliberately incomplete: a bare backslash or \' takes its meaning from
        // whatever comes next, so joining them yields words and cut bytes that the list does not
        // contain.
        const QList<QByteArray> tokens = {"{",
                                          "}",
                                          "\\",
                                          "\\par ",
                                          "\\u-10179",
                                          "\\u20013",
                                          "?",
                                          "\\'d6",
                                          "\\'",
                                          "\\uc2",
                                          "\\uc0",
                                          "\\*",
                                          "\\fonttbl",
                                          "\\f0",
                                          "\\fcharset134",
                                          "\\bin3 ",
                                          "\\pict",
                                          "\\upr",
                                          "\\ud",
                                          "\\v",
                                          "\\v0",
                                          "\\plain",
                                          "a",
                                          "\xD6",
                                          " ",
                                          "\\ansicpg936",
                                          "\\cpg950",
                                          "\\deff1",
                                          "\\'zz",
                                          "\\-",
                                          "\\~"};
        // The fixed seed gives the same 3000 inputs on every run, so a failure can be repeated.
        // The failing input is printed as the message.
        QRandomGenerator random(20240601);
        for (int round = 0; round < 3000; ++round) {
            QByteArray soup = "{\\rtf1";
            // The upper bound is exclusive, so a soup has 1 to 79 tokens.
            const int count = int(random.bounded(1, 80));
            for (int i = 0; i < count; ++i)
                soup += tokens[random.bounded(int(tokens.size()))];
            const QString read = text::rtfToText(soup);
            QVERIFY2(read.size() <= soup.size(), soup.constData());
            QVERIFY2(!hasLoneSurrogate(read), soup.constData());
        }
    }

    // Blanks, line breaks and a UTF-8 byte order mark may come before the opening mark, but no
    // other text. The mark is enough even when the input ends right after it, while a byte order
    // mark or an opening brace alone proves nothing.
    void richTextIsRecognisedByItsStart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rich");
        QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
        QTest::newRow("rtf cut after its mark") << QByteArray("{\\rtf") << true;
        QTest::newRow("leading blank") << QByteArray(" {\\rtf1 x}") << true;
        QTest::newRow("blank lines first") << QByteArray("\r\n\r\n{\\rtf1 x}") << true;
        QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << true;
        QTest::newRow("byte order mark and a blank line") << QByteArray("\xEF\xBB\xBF\n{\\rtf1 x}") << true;
        QTest::newRow("byte order mark of plain text") << QByteArray("\xEF\xBB\xBFrtf") << false;
        QTest::newRow("text before the mark") << QByteArray("a{\\rtf1 x}") << false;
        QTest::newRow("other group") << QByteArray("{\\other}") << false;
        QTest::newRow("plain text") << QByteArray("rtf") << false;
    }
    void richTextIsRecognisedByItsStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rich);
        QCOMPARE(text::isRichText(bytes), rich);
    }
};

// Needs no window system: a QCoreApplication is enough for turning bytes into text. A test added
// here that uses widgets would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
