#pragma once

#include "text/textlines.h"

#include <QString>

#include <cstddef>
#include <deque>
#include <vector>

namespace text {

// The lines of a file that are still to be shown, in the pieces the file was
// decoded in, handed out from the front in chunks. Every chunk but the first
// starts with the paragraph separator of the line before it and ends just
// before a separator (or at the very end), so that the text shown so far
// always ends with a whole line and never with an empty line the file lacks.
// A piece is freed as soon as its last character has been handed out.
class PendingText {
public:
    struct Chunk {
        QString text;
        // The break of each separator in the chunk, in order.
        std::vector<LineBreak> breaks;
    };

    // A piece of lines as splitLines() makes it; the pieces follow each other.
    void append(Lines lines);
    [[nodiscard]] bool isEmpty() const { return pieces_.empty(); }
    // Every break of the text not handed out yet and of the pieces still held.
    [[nodiscard]] const std::vector<LineBreak> &breaks() const { return breaks_; }
    // The characters still held, in how many pieces.
    [[nodiscard]] qsizetype size() const { return size_; }
    [[nodiscard]] std::size_t pieceCount() const { return pieces_.size(); }
    // The next chunk: at least `characters` characters where a line ends
    // after them, else the rest of the text.
    [[nodiscard]] Chunk take(qsizetype characters);

private:
    std::deque<QString> pieces_;
    qsizetype offset_ = 0; // into the front piece
    qsizetype size_ = 0;
    std::vector<LineBreak> breaks_;
    std::size_t nextBreak_ = 0;
};

} // namespace text
