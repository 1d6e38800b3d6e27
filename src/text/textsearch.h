// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

class QTextBlock;

namespace text {

class TextControl;

// What the find window looks for, and which way.
struct SearchRequest {
    // A "\n" in it matches the end of a line.
    QString query;
    bool matchCase = false;
    bool backwards = false;
};

// A match as cursor positions in the text box's document, the end excluded.
struct TextMatch {
    int start = 0;
    int end = 0;
    // Found only after the search went on from the other end of the text.
    bool wrapped = false;
    bool operator==(const TextMatch &) const = default;
};

// Finds text in the text box as the file has it: a long line that the box
// shows cut into parts is searched as one line, and a match never begins or
// ends on the cut between two parts.
//
// The text is searched in one copy, made at the first search and kept up to
// date while text comes in at the end, so that the next match is found at
// the speed of a plain search of a string, not paragraph by paragraph. An
// edit further from the end drops the copy; the next search makes it again.
class TextSearch {
public:
    explicit TextSearch(TextControl &textBox) : textBox_(textBox) {}

    // Forwards, the first match that starts at or after `from`; backwards,
    // the last one that ends at or before it. With `wrap`, a search that
    // finds nothing goes on from the other end of the text.
    [[nodiscard]] std::optional<TextMatch> find(const SearchRequest &request, int from, bool wrap);
    // The last match that starts at or after `from`, in the text as far as
    // it has come; the time it takes grows with the text after `from` only.
    // Marked as wrapped: a backward search reaches it from the other end.
    [[nodiscard]] std::optional<TextMatch> findLastFrom(const SearchRequest &request, int from);
    // To be told every change of the document (QTextDocument::contentsChange).
    void noteChange(int position, int removed, int added);
    // Frees the copy; the next search makes it again.
    void forget();

    // The positions of the text as it is searched: the end of a line is one
    // character, a cut between two parts of a line none.
    [[nodiscard]] qsizetype indexAt(int position) const;
    [[nodiscard]] int startPosition(qsizetype index) const;
    [[nodiscard]] int endPosition(qsizetype index) const;

private:
    struct Prepared {
        QString query;
        Qt::CaseSensitivity cs;
        qsizetype from;
    };
    [[nodiscard]] Prepared prepare(const SearchRequest &request, int from);
    void copyText();
    void copyFrom(const QTextBlock &first);
    [[nodiscard]] std::optional<qsizetype> search(const QString &query, Qt::CaseSensitivity cs, bool backwards,
                                                  qsizetype from) const;

    TextControl &textBox_;
    bool copied_ = false;
    QString text_;
    // Where a cut was left out, as indexes of text_ (the part after it starts
    // there) and as the document positions of the cuts' separators.
    std::vector<qsizetype> cutIndexes_;
    std::vector<int> cutPositions_;
};

} // namespace text
