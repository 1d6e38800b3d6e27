// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textlines.h"

#include <algorithm>
#include <array>
#include <utility>

namespace text {

namespace {

// Turns text with mixed line breaks into paragraphs joined by one separator, with the kind of each
// break listed beside them. splitLines() gets the kinds from breakAt(), commonestBreak() picks the
// one that needs no mark, and breakCharacters() gives the characters for a kind. Counts and
// characters are both indexed by the value of LineBreak, so BreakKinds and the order of the table
// must follow that enum.
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;
constexpr std::size_t BreakKinds = 7;

// The break at text[i], with its length; nothing when text[i] ends no line.
bool breakAt(const QString &text, qsizetype i, LineBreak &lineBreak, qsizetype &length)
{
    length = 1;
    switch (text[i].unicode()) {
    case u'\n':
        lineBreak = LineBreak::Lf;
        return true;
    case u'\r':
        // A \r that is the last character counts as Cr, so text must not be cut between \r and \n
        // before it is split.
        if (i + 1 < text.size() && text[i + 1] == u'\n') {
            lineBreak = LineBreak::CrLf;
            length = 2;
        } else {
            lineBreak = LineBreak::Cr;
        }
        return true;
    case ParagraphSeparator:
        lineBreak = LineBreak::ParagraphSeparator;
        return true;
    case FrameStart:
        lineBreak = LineBreak::FrameStart;
        return true;
    case FrameEnd:
        lineBreak = LineBreak::FrameEnd;
        return true;
    default:
        return false;
    }
}

} // namespace

Lines splitLines(QString text)
{
    Lines lines;
    // The text is rewritten in place, which works because written never passes read. With "a\r\nb"
    // the separator lands at 1, read skips to 3, b goes to 2 and the text is cut to 3 characters.
    QChar *const buffer = text.data();
    const QString &source = std::as_const(text);
    qsizetype written = 0;
    for (qsizetype read = 0; read < source.size(); ++read) {
        LineBreak lineBreak{};
        qsizetype length = 0;
        if (!breakAt(source, read, lineBreak, length)) {
            buffer[written++] = source[read];
            continue;
        }
        lines.breaks.push_back(lineBreak);
        buffer[written++] = QChar(ParagraphSeparator);
        read += length - 1;
    }
    text.truncate(written);
    lines.joined = std::move(text);
    return lines;
}

LineBreak commonestBreak(const std::vector<LineBreak> &breaks)
{
    std::array<std::size_t, BreakKinds> counts{};
    for (const LineBreak lineBreak : breaks)
        ++counts[std::size_t(lineBreak)];
    std::size_t best = 0;
    // Only a greater count wins, so a tie goes to the lower enum value, and an empty list gives
    // the kind with value 0.
    for (std::size_t kind = 1; kind < BreakKinds; ++kind)
        if (counts[kind] > counts[best])
            best = kind;
    return LineBreak(best);
}

QStringView breakCharacters(LineBreak lineBreak)
{
    // Static, since the view returned points into these strings.
    static const std::array<QString, BreakKinds> characters = {
        QStringLiteral("\n"),
        QStringLiteral("\r\n"),
        QStringLiteral("\r"),
        QString(QChar(ParagraphSeparator)),
        QString(QChar(FrameStart)),
        QString(QChar(FrameEnd)),
        QString(),
    };
    return characters[std::size_t(lineBreak)];
}

qsizetype longestLine(QStringView joined)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start <= joined.size()) {
        qsizetype end = joined.indexOf(QChar(ParagraphSeparator), start);
        if (end < 0)
            end = joined.size();
        longest = std::max(longest, end - start);
        // Steps past the separator, or past the end after the last line, which stops the loop.
        // Lines of 2 and 3 characters start at 0 and 3, then start becomes 7 with a size of 6.
        start = end + 1;
    }
    return longest;
}

} // namespace text
