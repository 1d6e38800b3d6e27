// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/pendingtext.h"

#include <algorithm>
#include <utility>

namespace text {

namespace {
// How far back from the limit a cut looks for a blank to follow.
constexpr qsizetype BlankLookBack = 256;
// How many combining marks a cut steps back over to keep them with their letter.
constexpr qsizetype MarkLookBack = 16;
} // namespace

void PendingText::append(Lines lines)
{
    breaks_.insert(breaks_.end(), lines.breaks.begin(), lines.breaks.end());
    if (lines.joined.isEmpty())
        return;
    size_ += lines.joined.size();
    pieces_.push_back(std::move(lines.joined));
}

PendingText::Chunk PendingText::take(qsizetype characters)
{
    Chunk chunk;
    // One character at least, so that a chunk that starts with a separator moves on.
    const qsizetype wanted = std::max<qsizetype>(1, characters);
    if (std::exchange(cutDue_, false))
        appendCut(chunk);
    bool full = false;
    while (!pieces_.empty() && !full) {
        const QString &piece = pieces_.front();
        // The characters from offset_ to end go out together; they hold `separators` breaks.
        qsizetype end = offset_;
        std::size_t separators = 0;
        bool cut = false;
        while (end < piece.size()) {
            if (piece[end] == QChar(ParagraphSeparator)) {
                if (chunk.text.size() + (end - offset_) >= wanted) {
                    full = true;
                    break;
                }
                ++end;
                ++separators;
                lineLength_ = 0;
                continue;
            }
            // Up to the next separator, if it comes before the line is too long.
            const qsizetype room = longestLine_ - lineLength_;
            const QStringView ahead = QStringView(piece).sliced(end, std::min(piece.size() - end, room + 1));
            const qsizetype separator = ahead.indexOf(QChar(ParagraphSeparator));
            const qsizetype run = separator >= 0 ? separator : ahead.size() <= room ? ahead.size() : cutIn(ahead, room);
            end += run;
            lineLength_ += run;
            if (separator < 0 && ahead.size() > room) {
                cut = true;
                break;
            }
        }
        handOut(chunk, end, separators);
        if (!cut)
            continue;
        if (chunk.text.size() >= wanted) {
            cutDue_ = true;
            full = true;
        } else {
            appendCut(chunk);
        }
    }
    return chunk;
}

void PendingText::handOut(Chunk &chunk, qsizetype end, std::size_t separators)
{
    const QString &piece = pieces_.front();
    chunk.text.append(QStringView(piece).sliced(offset_, end - offset_));
    size_ -= end - offset_;
    offset_ = end;
    const std::size_t available = std::min(separators, breaks_.size() - nextBreak_);
    chunk.breaks.insert(chunk.breaks.end(), breaks_.begin() + std::ptrdiff_t(nextBreak_),
                        breaks_.begin() + std::ptrdiff_t(nextBreak_ + available));
    nextBreak_ += available;
    if (offset_ < piece.size())
        return;
    pieces_.pop_front();
    offset_ = 0;
    if (pieces_.empty()) {
        breaks_ = {};
        nextBreak_ = 0;
        lineLength_ = 0;
    }
}

void PendingText::appendCut(Chunk &chunk)
{
    chunk.text.append(QChar(ParagraphSeparator));
    chunk.breaks.push_back(LineBreak::Continuation);
    lineLength_ = 0;
}

qsizetype PendingText::cutIn(QStringView ahead, qsizetype room)
{
    for (qsizetype at = room; at > 0 && at > room - BlankLookBack; --at)
        if (ahead[at - 1].isSpace())
            return at;
    qsizetype at = room;
    for (qsizetype back = 0; back < MarkLookBack && at > 1 && (ahead[at].isLowSurrogate() || ahead[at].isMark());
         ++back)
        --at;
    return at;
}

} // namespace text
