// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace text {

// The characters that end a line of a text file, and the others that the
// editor also takes as the end of a paragraph, so that each comes back as it was.
enum class LineBreak : std::uint8_t {
    Lf,                 // "\n"
    CrLf,               // "\r\n"
    Cr,                 // "\r"
    ParagraphSeparator, // U+2029
    FrameStart,         // U+FDD0
    FrameEnd,           // U+FDD1
    // No break in the file: where the editor shows a very long line in parts.
    Continuation,
};

// What the editor ends its paragraphs with, and joins lines with.
inline constexpr char16_t ParagraphSeparator = 0x2029;

// A text cut into lines: the lines joined by U+2029 (as the editor keeps
// paragraphs) and the break that ended each line but the last.
struct Lines {
    QString joined;
    std::vector<LineBreak> breaks;
};

// Works in place on the text's own buffer: no copy of a large file.
[[nodiscard]] Lines splitLines(QString text);

// The break most lines end with; "\n" for a text of one line.
[[nodiscard]] LineBreak commonestBreak(const std::vector<LineBreak> &breaks);

[[nodiscard]] QStringView breakCharacters(LineBreak lineBreak);

// The length of the longest line of lines joined by U+2029.
[[nodiscard]] qsizetype longestLine(QStringView joined);

} // namespace text
