// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/rtfreader.h"

#include "system/uitext.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace text {

namespace {

using namespace std::string_view_literals;

// Groups nested deeper than this are left out whole: no document needs
// them, and the reader's memory stays bounded whatever the input.
constexpr std::size_t MaxDepth = 512;
constexpr std::size_t MaxWordLength = 32;
constexpr int AnsiCodePage = 1252;
constexpr int DocumentsCodePage = 0; // a font without a code page of its own

// Destinations whose text is not part of the document's text, each between
// blanks. Among them the fallbacks that writers add for readers older than
// this one: pictures for readers without shapes (nonshppict), a shape's
// drawing-object form (shprslt) and nested tables written out as plain
// paragraphs (nonesttables), whose text this reader has read already.
constexpr std::string_view HiddenDestinations =
    " aftncn aftnsep aftnsepc atnauthor atnid author bkmkend bkmkstart blipuid colorschememapping colortbl"
    " comment company creatim datastore doccomm docvar falt filetbl fldinst fontemb fontfile ftncn ftnsep"
    " ftnsepc generator info keywords latentstyles listoverridetable listtable mmathPr nonesttables"
    " nonshppict objdata operator panose pgdsctbl pict pn printim revtbl revtim rsidtbl rxe shprslt"
    " stylesheet subject tc template themedata title txe userprops wgrffmtfilter xe xmlnstbl ";

// Text kept apart from the body and shown after it, each kind under its mark
// and in this order: notes first, page furniture last.
enum class AsideKind : std::uint8_t { Footnote, Endnote, TextBox, Comment, Header, Footer };
// The marks are in the interface's language, as the rest of what the viewer says.
constexpr std::array<sys::UiText, 6> AsideMarks = {
    VESKARIN_UI_TEXT("text::RtfReader", "[脚注]"),   VESKARIN_UI_TEXT("text::RtfReader", "[尾注]"),
    VESKARIN_UI_TEXT("text::RtfReader", "[文本框]"), VESKARIN_UI_TEXT("text::RtfReader", "[批注]"),
    VESKARIN_UI_TEXT("text::RtfReader", "[页眉]"),   VESKARIN_UI_TEXT("text::RtfReader", "[页脚]")};

struct AsideWord {
    std::string_view word;
    AsideKind kind;
};
constexpr std::array AsideWords = {
    AsideWord{"footnote"sv, AsideKind::Footnote}, AsideWord{"annotation"sv, AsideKind::Comment},
    AsideWord{"header"sv, AsideKind::Header},     AsideWord{"headerl"sv, AsideKind::Header},
    AsideWord{"headerr"sv, AsideKind::Header},    AsideWord{"headerf"sv, AsideKind::Header},
    AsideWord{"footer"sv, AsideKind::Footer},     AsideWord{"footerl"sv, AsideKind::Footer},
    AsideWord{"footerr"sv, AsideKind::Footer},    AsideWord{"footerf"sv, AsideKind::Footer},
};

// A reader's memory stays bounded by the input whatever it holds: past this
// many notes, headers and boxes, further ones are left out.
constexpr std::size_t MaxAsides = std::size_t(1) << 20;

struct Symbol {
    std::string_view word;
    char16_t character;
};
constexpr std::array CharacterWords = {
    Symbol{"bullet"sv, 0x2022},    Symbol{"emdash"sv, 0x2014},  Symbol{"emspace"sv, 0x2003},
    Symbol{"endash"sv, 0x2013},    Symbol{"enspace"sv, 0x2002}, Symbol{"ldblquote"sv, 0x201C},
    Symbol{"lquote"sv, 0x2018},    Symbol{"ltrmark"sv, 0x200E}, Symbol{"qmspace"sv, 0x2005},
    Symbol{"rdblquote"sv, 0x201D}, Symbol{"rquote"sv, 0x2019},  Symbol{"rtlmark"sv, 0x200F},
    Symbol{"zwj"sv, 0x200D},       Symbol{"zwnj"sv, 0x200C},    Symbol{"tab"sv, u'\t'},
    Symbol{"cell"sv, u'\t'},       Symbol{"nestcell"sv, u'\t'}, Symbol{"par"sv, u'\n'},
    Symbol{"line"sv, u'\n'},       Symbol{"sect"sv, u'\n'},     Symbol{"page"sv, u'\n'},
    Symbol{"row"sv, u'\n'},        Symbol{"nestrow"sv, u'\n'},
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A note's number, at its reference in the text and before the note itself.
QString noteNumber(int number)
{
    return QStringLiteral("[%1]").arg(number);
}

bool isHiddenDestination(std::string_view word)
{
    for (std::size_t at = HiddenDestinations.find(word); at != std::string_view::npos;
         at = HiddenDestinations.find(word, at + 1))
        if (HiddenDestinations[at - 1] == ' ' && HiddenDestinations[at + word.size()] == ' ')
            return true;
    return false;
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return AnsiCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
    case 255:
        return 437;
    default:
        return DocumentsCodePage; // 1 (default), 2 (symbol) and unknown sets
    }
}

QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 936:
        return "GBK";
    case 20936:
        return "GB2312";
    case 54936:
        return "GB18030";
    case 950:
        return "Big5";
    case 932:
        return "windows-31j";
    case 949:
        return "windows-949";
    case 65001:
        return "UTF-8";
    case 10000:
        return "macintosh";
    case 437:
    case 850:
    case 866:
        return "IBM" + QByteArray::number(codePage);
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

struct Group {
    bool skipped = false;     // the group's text is not part of the document
    bool fontTable = false;   // \fN and \fcharsetN describe fonts here
    bool hidden = false;      // \v
    bool uprVisible = false;  // within \upr: whether its \ud text shows
    bool starred = false;     // after \*: a destination this reader may not know follows
    bool textBoxHost = false; // within a visible shape or drawing object: its text box shows
    int unicodeSkip = 1;      // \ucN
    int font = -1;            // -1: the default font
    int aside = -1;           // where the text goes: -1 the body, else that aside
};

struct Aside {
    AsideKind kind;
    int number; // of a footnote or an endnote, from 1; else 0
    QString text;
};

class RtfReader {
public:
    RtfReader(const QByteArray &rtf, qsizetype start) : in_(rtf), pos_(start) {}
    QString read();

private:
    void openGroup();
    void closeGroup();
    void readControl();
    void readControlWord();
    void controlWord(std::string_view word, bool hasParameter, int parameter);
    void fontTableWord(std::string_view word, int parameter);
    bool destinationWord(std::string_view word);
    void stateWord(std::string_view word, bool hasParameter, int parameter);
    void textWord(std::string_view word, bool hasParameter, int parameter);
    void shapeWord(std::string_view word);
    void openAside(AsideKind kind);
    void noteMark();
    void controlSymbol(char symbol);
    void skipBinary(int length);
    bool skipsAsFallback();
    void textByte(char byte);
    void character(char16_t unit);
    void append(QStringView text);
    void flushBytes();
    [[nodiscard]] QString &target(int aside) { return aside < 0 ? out_ : asides_[std::size_t(aside)].text; }
    [[nodiscard]] bool visible() const
    {
        return !group_.skipped && !group_.hidden && !group_.starred && overflow_ == 0;
    }
    [[nodiscard]] bool nextWordIs(std::string_view word) const;
    [[nodiscard]] int codePage() const;
    QStringDecoder &decoderFor(int codePage);
    void appendAsides();

    const QByteArray &in_;
    qsizetype pos_;
    bool ended_ = false;
    std::vector<Group> stack_;
    Group group_;
    std::size_t overflow_ = 0;
    int fallbackLeft_ = 0;
    QString out_;
    QByteArray pending_;
    int pendingCodePage_ = AnsiCodePage;
    int pendingTarget_ = -1;
    std::vector<Aside> asides_;
    int footnotes_ = 0;
    int endnotes_ = 0;
    // A footnote reference (\chftn) outside any note: its number is known once the note follows.
    bool noteMarkPending_ = false;
    int documentCodePage_ = AnsiCodePage;
    int defaultFont_ = -1;
    int fontBeingDefined_ = -1;
    std::map<int, int> fontCodePages_;
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

QString RtfReader::read()
{
    out_.reserve(in_.size() / 2);
    while (pos_ < in_.size() && !ended_) {
        const char c = in_[pos_++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        case '\r':
        case '\n':
        case '\0':
            break;
        case '\t':
            character(u'\t');
            break;
        default:
            textByte(c);
            break;
        }
    }
    flushBytes();
    appendAsides();
    return out_;
}

void RtfReader::openGroup()
{
    fallbackLeft_ = 0;
    if (overflow_ > 0 || stack_.size() >= MaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(group_);
}

void RtfReader::closeGroup()
{
    fallbackLeft_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.empty()) {
        ended_ = true;
        return;
    }
    group_ = stack_.back();
    stack_.pop_back();
    // The document is its outermost group; what follows it is not read.
    ended_ = stack_.empty();
}

void RtfReader::readControl()
{
    if (pos_ >= in_.size())
        return;
    const char c = in_[pos_];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        readControlWord();
        return;
    }
    ++pos_;
    controlSymbol(c);
}

void RtfReader::readControlWord()
{
    const qsizetype start = pos_;
    while (pos_ < in_.size() && ((in_[pos_] >= 'a' && in_[pos_] <= 'z') || (in_[pos_] >= 'A' && in_[pos_] <= 'Z')))
        ++pos_;
    const std::string_view word(in_.constData() + start, std::min<std::size_t>(pos_ - start, MaxWordLength));
    bool negative = false;
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && in_[pos_ + 1] >= '0' && in_[pos_ + 1] <= '9') {
        negative = true;
        ++pos_;
    }
    bool hasParameter = false;
    long long value = 0;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
        hasParameter = true;
        value = std::min<long long>(value * 10 + (in_[pos_] - '0'), std::numeric_limits<int>::max());
        ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ')
        ++pos_;
    controlWord(word, hasParameter, int(negative ? -value : value));
}

void RtfReader::controlWord(std::string_view word, bool hasParameter, int parameter)
{
    if (word == "bin"sv) {
        skipBinary(parameter);
        return;
    }
    if (overflow_ > 0 || skipsAsFallback())
        return;
    if (group_.fontTable) {
        fontTableWord(word, parameter);
        return;
    }
    const bool starred = std::exchange(group_.starred, false);
    if (destinationWord(word))
        return;
    if (starred)
        group_.skipped = true; // an optional destination this reader does not know
    stateWord(word, hasParameter, parameter);
    if (visible())
        textWord(word, hasParameter, parameter);
}

void RtfReader::fontTableWord(std::string_view word, int parameter)
{
    if (word == "f"sv)
        fontBeingDefined_ = parameter;
    else if (word == "fcharset"sv && !fontCodePages_.count(fontBeingDefined_))
        fontCodePages_[fontBeingDefined_] = codePageOfCharset(parameter);
    else if (word == "cpg"sv)
        fontCodePages_[fontBeingDefined_] = parameter;
}

bool RtfReader::destinationWord(std::string_view word)
{
    if (word == "fonttbl"sv) {
        group_.fontTable = true;
        group_.skipped = true;
    } else if (word == "upr"sv) {
        // {\upr{ansi text}{\*\ud{unicode text}}}: the Unicode text is the one to keep.
        group_.uprVisible = !group_.skipped;
        group_.skipped = true;
    } else if (word == "ud"sv) {
        group_.skipped = !group_.uprVisible;
    } else if (word == "shpinst"sv || word == "do"sv || word == "shptxt"sv || word == "dptxbxtext"sv) {
        shapeWord(word);
    } else if (word == "nesttableprops"sv) {
        // No text, but the \nestrow that ends a nested table's row.
    } else if (isHiddenDestination(word)) {
        group_.skipped = true;
        group_.textBoxHost = false;
    } else {
        const auto aside = std::find_if(AsideWords.begin(), AsideWords.end(),
                                        [word](const AsideWord &known) { return known.word == word; });
        if (aside == AsideWords.end())
            return false;
        openAside(aside->kind == AsideKind::Footnote && nextWordIs("ftnalt"sv) ? AsideKind::Endnote : aside->kind);
    }
    return true;
}

// A shape (\shpinst) or an older drawing object (\do) holds properties, not
// text, but for its text box (\shptxt, \dptxbxtext), which shows as an aside.
void RtfReader::shapeWord(std::string_view word)
{
    if (word == "shpinst"sv || word == "do"sv) {
        group_.textBoxHost = group_.textBoxHost || visible();
        group_.skipped = true;
        return;
    }
    // A text box shows where its shape would, or where it stands in the text by itself.
    if ((!group_.textBoxHost && group_.skipped) || group_.hidden) {
        group_.skipped = true;
        return;
    }
    group_.skipped = false;
    group_.textBoxHost = false;
    openAside(AsideKind::TextBox);
}

// The group's text goes to a new aside of that kind, unless it is no visible text.
void RtfReader::openAside(AsideKind kind)
{
    if (!visible() || asides_.size() >= MaxAsides) {
        group_.skipped = true;
        return;
    }
    int number = 0;
    if (kind == AsideKind::Footnote)
        number = ++footnotes_;
    else if (kind == AsideKind::Endnote)
        number = ++endnotes_;
    if (number > 0 && std::exchange(noteMarkPending_, false))
        append(noteNumber(number));
    asides_.push_back(Aside{kind, number, QString()});
    group_.aside = int(asides_.size()) - 1;
}

// \chftn: within a note its number; before one, the number that note gets.
void RtfReader::noteMark()
{
    if (group_.aside >= 0 && asides_[std::size_t(group_.aside)].number > 0)
        append(noteNumber(asides_[std::size_t(group_.aside)].number));
    else
        noteMarkPending_ = true;
}

// Whether the control word `word` comes next, line breaks of the source aside.
bool RtfReader::nextWordIs(std::string_view word) const
{
    qsizetype at = pos_;
    while (at < in_.size() && (in_[at] == '\r' || in_[at] == '\n' || in_[at] == ' '))
        ++at;
    if (at >= in_.size() || in_[at] != '\\')
        return false;
    const std::string_view rest(in_.constData() + at + 1, std::size_t(in_.size() - at - 1));
    if (!rest.starts_with(word))
        return false;
    return rest.size() == word.size() || !std::isalpha(static_cast<unsigned char>(rest[word.size()]));
}

void RtfReader::stateWord(std::string_view word, bool hasParameter, int parameter)
{
    if (word == "uc"sv)
        group_.unicodeSkip = std::clamp(parameter, 0, 64);
    else if (word == "f"sv)
        group_.font = parameter;
    else if (word == "plain"sv) {
        group_.font = -1;
        group_.hidden = false;
    } else if (word == "v"sv)
        group_.hidden = !hasParameter || parameter != 0;
    else if (word == "deff"sv)
        defaultFont_ = parameter;
    else if (word == "ansicpg"sv && parameter > 0)
        documentCodePage_ = parameter;
    else if (word == "ansi"sv)
        documentCodePage_ = AnsiCodePage;
    else if (word == "mac"sv)
        documentCodePage_ = 10000;
    else if (word == "pc"sv)
        documentCodePage_ = 437;
    else if (word == "pca"sv)
        documentCodePage_ = 850;
}

void RtfReader::textWord(std::string_view word, bool hasParameter, int parameter)
{
    if (word == "u"sv && hasParameter) {
        const int unit = parameter < 0 ? parameter + 0x10000 : parameter;
        if (unit >= 0 && unit <= 0xFFFF)
            character(char16_t(unit));
        fallbackLeft_ = group_.unicodeSkip;
        return;
    }
    if (word == "chftn"sv) {
        noteMark();
        return;
    }
    for (const Symbol &symbol : CharacterWords)
        if (symbol.word == word) {
            character(symbol.character);
            return;
        }
}

void RtfReader::controlSymbol(char symbol)
{
    if (symbol == '\'') {
        int byte = 0, digits = 0;
        for (; digits < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0; ++digits)
            byte = byte * 16 + hexValue(in_[pos_++]);
        if (digits == 2) // a byte with one digit is cut short: left out
            textByte(char(byte));
        return;
    }
    if (overflow_ > 0 || skipsAsFallback())
        return;
    // \* names the destination by the word that follows it, not by a symbol.
    if (std::exchange(group_.starred, false))
        group_.skipped = true;
    switch (symbol) {
    case '*':
        group_.starred = true;
        break;
    case '\\':
    case '{':
    case '}':
        character(char16_t(symbol));
        break;
    case '~':
        character(0x00A0);
        break;
    case '_':
        character(0x2011);
        break;
    case '\n':
    case '\r':
        character(u'\n');
        break;
    case '\t':
        character(u'\t');
        break;
    default:
        break; // \- (optional hyphen), \: and \| have no text
    }
}

void RtfReader::skipBinary(int length)
{
    pos_ += std::clamp<qsizetype>(length, 0, in_.size() - pos_);
}

// After \uN the next \ucN characters stand in for it in older readers.
bool RtfReader::skipsAsFallback()
{
    if (fallbackLeft_ <= 0)
        return false;
    --fallbackLeft_;
    return true;
}

void RtfReader::textByte(char byte)
{
    if (overflow_ > 0 || skipsAsFallback() || !visible())
        return;
    const int page = codePage();
    if (!pending_.isEmpty() && (page != pendingCodePage_ || group_.aside != pendingTarget_))
        flushBytes();
    pendingCodePage_ = page;
    pendingTarget_ = group_.aside;
    pending_.append(byte);
}

void RtfReader::character(char16_t unit)
{
    if (visible())
        append(QStringView(&unit, 1));
}

void RtfReader::append(QStringView text)
{
    flushBytes();
    target(group_.aside).append(text);
}

void RtfReader::flushBytes()
{
    if (pending_.isEmpty())
        return;
    target(pendingTarget_).append(decoderFor(pendingCodePage_)(pending_));
    pending_.clear();
}

int RtfReader::codePage() const
{
    const auto font = fontCodePages_.find(group_.font >= 0 ? group_.font : defaultFont_);
    if (font != fontCodePages_.end() && font->second != DocumentsCodePage)
        return font->second;
    return documentCodePage_;
}

QStringDecoder &RtfReader::decoderFor(int codePage)
{
    std::unique_ptr<QStringDecoder> &decoder = decoders_[codePage];
    if (!decoder) {
        decoder =
            std::make_unique<QStringDecoder>(converterName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(converterName(AnsiCodePage).constData(),
                                                       QStringConverter::Flag::Stateless);
    }
    return *decoder;
}

bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

void endLine(QString &text)
{
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text.append(u'\n');
}

// Each kind of aside under its mark on a line of its own, after the body; a
// header or footer that repeats one before it (in the next section, on even
// pages) is shown once.
void RtfReader::appendAsides()
{
    for (std::size_t kind = 0; kind < AsideMarks.size(); ++kind) {
        const bool furniture = AsideKind(kind) == AsideKind::Header || AsideKind(kind) == AsideKind::Footer;
        QSet<QString> shown;
        bool marked = false;
        for (const Aside &aside : asides_) {
            if (aside.kind != AsideKind(kind) || isBlank(aside.text) || (furniture && shown.contains(aside.text)))
                continue;
            if (furniture)
                shown.insert(aside.text);
            if (!marked) {
                endLine(out_);
                out_.append(AsideMarks[kind].translated());
                out_.append(u'\n');
                marked = true;
            }
            out_.append(aside.text);
            endLine(out_);
        }
    }
}

// Lone surrogates from \uN cannot be written as UTF-8.
void replaceLoneSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// Where the document's "{\rtf" is, after a UTF-8 byte order mark and blank
// lines that some editors put first; -1 when the bytes are no rich text.
qsizetype richTextStart(const QByteArray &bytes)
{
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    return QByteArrayView(bytes).sliced(at).startsWith("{\\rtf") ? at : -1;
}

} // namespace

bool isRichText(const QByteArray &bytes)
{
    return richTextStart(bytes) >= 0;
}

QString rtfToText(const QByteArray &rtf)
{
    QString text = RtfReader(rtf, std::max<qsizetype>(richTextStart(rtf), 0)).read();
    replaceLoneSurrogates(text);
    return text;
}

} // namespace text
