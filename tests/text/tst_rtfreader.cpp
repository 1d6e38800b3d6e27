#include "text/rtfreader.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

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

class RtfReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheVisibleText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain") << QByteArray(R"({\rtf1\ansi Hello world})") << QStringLiteral("Hello world");
        QTest::newRow("paragraphs and line breaks")
            << QByteArray(R"({\rtf1 one\par two\line three\par})") << QStringLiteral("one\ntwo\nthree\n");
        QTest::newRow("tab") << QByteArray(R"({\rtf1 a\tab b})") << QStringLiteral("a\tb");
        QTest::newRow("unicode with one-byte fallback")
            << QByteArray(R"({\rtf1 \u20013?\u25991?})") << QString::fromUtf8("中文");
        QTest::newRow("unicode with two code page bytes as fallback")
            << QByteArray(R"({\rtf1\ansicpg936\uc2\u20013\'d6\'d0x})") << QString::fromUtf8("中x");
        QTest::newRow("unicode without fallback") << QByteArray(R"({\rtf1\uc0\u20013 x})") << QString::fromUtf8("中x");
        QTest::newRow("fallback count is local to its group")
            << QByteArray(R"({\rtf1{\uc2\u20013\'d6\'d0}\u25991?})") << QString::fromUtf8("中文");
        QTest::newRow("fallback ends with its group")
            << QByteArray(R"({\rtf1\uc2{\u20013}x})") << QString::fromUtf8("中x");
        QTest::newRow("negative unicode values make a surrogate pair")
            << QByteArray(R"({\rtf1 \u-10179?\u-8704?})") << QString::fromUtf8("😀");
        QTest::newRow("code page 936 bytes")
            << QByteArray(R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})") << QString::fromUtf8("中文");
        QTest::newRow("raw code page bytes")
            << QByteArray("{\\rtf1\\ansicpg936 \xD6\xD0\xCE\xC4}") << QString::fromUtf8("中文");
        QTest::newRow("the font's character set decides")
            << QByteArray(
                   R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss\fcharset0 Arial;}})"
                   R"(\f0 \'d6\'d0\f1 \'e9})")
            << QString::fromUtf8("中é");
        QTest::newRow("big5 font") << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset136 x;}}\f0\'a4\'a4})")
                                   << QString::fromUtf8("中");
        QTest::newRow("default font's character set")
            << QByteArray(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset134 x;}}\'d6\'d0})") << QString::fromUtf8("中");
        QTest::newRow("windows-1252 by default") << QByteArray(R"({\rtf1\ansi caf\'e9})") << QString::fromUtf8("café");
        QTest::newRow("hidden destinations are skipped")
            << QByteArray(
                   R"({\rtf1{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}})"
                   R"({\*\generator Writer;}{\header head}a{\pict\pngblip 89504e47}b{\*\unknown x}c)"
                   R"({\object{\*\objdata 0102}{\result r}}{\footer foot}})")
            << QStringLiteral("abc");
        QTest::newRow("escaped braces and backslash")
            << QByteArray(R"({\rtf1 \{braces\} and \\backslash})") << QStringLiteral("{braces} and \\backslash");
        QTest::newRow("field shows its result")
            << QByteArray(R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} here})")
            << QStringLiteral("see link here");
        QTest::newRow("binary data is skipped, braces and all")
            << QByteArray(R"({\rtf1 a{\pict\bin4 }}{}}b})") << QStringLiteral("ab");
        QTest::newRow("unicode part of upr")
            << QByteArray(R"({\rtf1 {\upr{ansi}{\*\ud{\u20013?}}}})") << QString::fromUtf8("中");
        QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v hidden}b\v c\v0 d})") << QStringLiteral("abd");
        QTest::newRow("special characters")
            << QByteArray(R"({\rtf1 a\~b\emdash c\lquote d\rquote})") << QString::fromUtf8("a\u00A0b—c‘d’");
        QTest::newRow("list numbers kept")
            << QByteArray(R"({\rtf1{\listtext 1.\tab}item})") << QStringLiteral("1.\titem");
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

    void malformedInputIsReadAsFarAsItGoes_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        const int deep = 100000;
        QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 a}}}})") << QStringLiteral("a");
        QTest::newRow("missing closing braces") << QByteArray(R"({\rtf1 {\b bold)") << QStringLiteral("bold");
        QTest::newRow("cut after a backslash") << QByteArray(R"({\rtf1 a\)") << QStringLiteral("a");
        QTest::newRow("cut inside a hex byte") << QByteArray(R"({\rtf1 a\'d)") << QStringLiteral("a");
        QTest::newRow("bad hex byte") << QByteArray(R"({\rtf1 a\'zzb})") << QStringLiteral("azzb");
        QTest::newRow("unicode word without a number") << QByteArray(R"({\rtf1 a\u b})") << QStringLiteral("ab");
        QTest::newRow("huge number") << QByteArray(R"({\rtf1 \u99999999999999?a})") << QStringLiteral("a");
        QTest::newRow("huge binary length") << QByteArray(R"({\rtf1 a\bin999999999 xyz})") << QStringLiteral("a");
        QTest::newRow("negative binary length") << QByteArray(R"({\rtf1 a\bin-5 b})") << QStringLiteral("ab");
        QTest::newRow("very long control word")
            << QByteArray("{\\rtf1 a\\" + QByteArray(10000, 'x') + " b}") << QStringLiteral("ab");
        QTest::newRow("lone surrogate") << QByteArray(R"({\rtf1 a\u-10179?b})") << QString::fromUtf8("a\uFFFDb");
        QTest::newRow("deep nesting is left out")
            << QByteArray("{\\rtf1 a" + QByteArray(deep, '{') + "deep" + QByteArray(deep, '}') + "b}")
            << QStringLiteral("ab");
        QTest::newRow("deep nesting never closed")
            << QByteArray("{\\rtf1 a" + QByteArray(deep, '{') + "deep") << QStringLiteral("a");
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
        QRandomGenerator random(20240601);
        for (int round = 0; round < 3000; ++round) {
            QByteArray soup = "{\\rtf1";
            const int count = int(random.bounded(1, 80));
            for (int i = 0; i < count; ++i)
                soup += tokens[random.bounded(int(tokens.size()))];
            const QString read = text::rtfToText(soup);
            QVERIFY2(read.size() <= soup.size(), soup.constData());
            QVERIFY2(!hasLoneSurrogate(read), soup.constData());
        }
    }

    void richTextIsRecognisedByItsStart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rich");
        QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
        QTest::newRow("rtf cut after its mark") << QByteArray("{\\rtf") << true;
        QTest::newRow("leading blank") << QByteArray(" {\\rtf1 x}") << false;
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

QTEST_GUILESS_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
