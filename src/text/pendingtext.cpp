#include "text/pendingtext.h"

#include <algorithm>
#include <utility>

namespace text {

namespace {
constexpr char16_t ParagraphSeparator = 0x2029;
}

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
    while (!pieces_.empty()) {
        const QString &piece = pieces_.front();
        // One character at least, so that a chunk that starts with a separator moves on.
        const qsizetype searchFrom = offset_ + std::max<qsizetype>(1, characters - chunk.text.size());
        const qsizetype cut = searchFrom < piece.size() ? piece.indexOf(QChar(ParagraphSeparator), searchFrom) : -1;
        if (cut >= 0) {
            chunk.text.append(QStringView(piece).sliced(offset_, cut - offset_));
            size_ -= cut - offset_;
            offset_ = cut;
            break;
        }
        chunk.text.append(QStringView(piece).sliced(offset_));
        size_ -= piece.size() - offset_;
        pieces_.pop_front();
        offset_ = 0;
    }
    const auto separators = std::size_t(chunk.text.count(QChar(ParagraphSeparator)));
    const std::size_t available = std::min(separators, breaks_.size() - nextBreak_);
    chunk.breaks.assign(breaks_.begin() + std::ptrdiff_t(nextBreak_),
                        breaks_.begin() + std::ptrdiff_t(nextBreak_ + available));
    nextBreak_ += available;
    if (pieces_.empty()) {
        breaks_ = {};
        nextBreak_ = 0;
    }
    return chunk;
}

} // namespace text
