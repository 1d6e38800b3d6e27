// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/textlines.h"

#include <QString>

#include <cstddef>
#include <deque>
#include <vector>

namespace text {

// The longest paragraph the editor is given. Qt lays out a paragraph as a
// whole, at every change in it, in time and memory that grow with its length
// (some 40 bytes and a third of a microsecond a character): a line of a few
// hundred megabytes exhausts the memory or crashes the layout. A longer line
// is shown in paragraphs of at most this length, joined again in the file.
constexpr qsizetype LongestShownLine = qsizetype(1) << 14;

// The lines of a file that are still to be shown, in the pieces the file was
// decoded in, handed out from the front in chunks. Every chunk but the first
// starts with the paragraph separator of the line before it and ends just
// before a separator (or at the very end), so that the text shown so far
// always ends with a whole line and never with an empty line the file lacks.
// A line longer than the longest shown line is cut, after a blank near the
// limit where there is one, never inside a surrogate pair; each cut is a
// separator of its own with the break LineBreak::Continuation. A piece is
// freed as soon as its last character has been handed out.
class PendingText {
public:
    struct Chunk {
        QString text;
        // The break of each separator in the chunk, in order.
        std::vector<LineBreak> breaks;
    };

    explicit PendingText(qsizetype longestLine = LongestShownLine) : longestLine_(longestLine) {}

    // A piece of lines as splitLines() makes it, one break per separator;
    // the pieces follow each other, a line may go on from one to the next.
    void append(Lines lines);
    [[nodiscard]] bool isEmpty() const { return pieces_.empty(); }
    // Every break of the text not handed out yet and of the pieces still held.
    [[nodiscard]] const std::vector<LineBreak> &breaks() const { return breaks_; }
    // The characters still held, in how many pieces.
    [[nodiscard]] qsizetype size() const { return size_; }
    [[nodiscard]] std::size_t pieceCount() const { return pieces_.size(); }
    // The next chunk: at least `characters` characters where a line ends
    // (or is cut) after them, else the rest of the text.
    [[nodiscard]] Chunk take(qsizetype characters);

private:
    // Where a line that goes on past `room` more characters is cut, in `ahead`.
    [[nodiscard]] static qsizetype cutIn(QStringView ahead, qsizetype room);
    void appendCut(Chunk &chunk);
    void handOut(Chunk &chunk, qsizetype end, std::size_t separators);

    std::deque<QString> pieces_;
    qsizetype offset_ = 0; // into the front piece
    qsizetype size_ = 0;
    std::vector<LineBreak> breaks_;
    std::size_t nextBreak_ = 0;
    qsizetype longestLine_;
    // The characters handed out of the line that goes on at offset_.
    qsizetype lineLength_ = 0;
    // The last chunk ended at a cut: the next one starts with its separator.
    bool cutDue_ = false;
};

} // namespace text
