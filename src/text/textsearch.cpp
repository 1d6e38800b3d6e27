// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textsearch.h"

#include "text/textcontrol.h"
#include "widgets/busycursor.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <new>

namespace text {

namespace {

// Text that comes in at the end (a file still loading, typing at the end)
// is copied again from the paragraph it changes; a change with more of the
// text after it drops the copy, which each keystroke would copy again.
constexpr int LongestRecopiedTail = 1 << 16;

// The editor keeps every end of a line as a paragraph separator.
QString asInDocument(QString query)
{
    query.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    query.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    query.replace(QLatin1Char('\n'), ParagraphSeparator);
    return query;
}

} // namespace

// The query as the copy holds text, and where `from` is in the copy, made
// first if there is none.
TextSearch::Prepared TextSearch::prepare(const SearchRequest &request, int from)
{
    if (!copied_)
        copyText();
    const int last = textBox_.document()->characterCount() - 1;
    return {asInDocument(request.query), request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive,
            indexAt(std::clamp(from, 0, last))};
}

std::optional<TextMatch> TextSearch::find(const SearchRequest &request, int from, bool wrap)
{
    if (request.query.isEmpty())
        return std::nullopt;
    const Prepared prepared = prepare(request, from);
    std::optional<qsizetype> found = search(prepared.query, prepared.cs, request.backwards, prepared.from);
    bool wrapped = false;
    if (!found && wrap) {
        found = search(prepared.query, prepared.cs, request.backwards, request.backwards ? text_.size() : 0);
        wrapped = true;
    }
    if (!found)
        return std::nullopt;
    return TextMatch{startPosition(*found), endPosition(*found + prepared.query.size()), wrapped};
}

std::optional<TextMatch> TextSearch::findLastFrom(const SearchRequest &request, int from)
{
    if (request.query.isEmpty())
        return std::nullopt;
    const Prepared prepared = prepare(request, from);
    // Forwards through what lies after `from`: a search backwards from the
    // end would read the whole text when nothing is there.
    std::optional<qsizetype> found;
    for (qsizetype at = text_.indexOf(prepared.query, prepared.from, prepared.cs); at >= 0;
         at = text_.indexOf(prepared.query, at + 1, prepared.cs))
        found = at;
    if (!found)
        return std::nullopt;
    return TextMatch{startPosition(*found), endPosition(*found + prepared.query.size()), true};
}

std::optional<qsizetype> TextSearch::search(const QString &query, Qt::CaseSensitivity cs, bool backwards,
                                            qsizetype from) const
{
    if (!backwards) {
        const qsizetype at = text_.indexOf(query, from, cs);
        return at < 0 ? std::nullopt : std::optional<qsizetype>(at);
    }
    // Backwards a match ends at `from` at the latest; Qt reads a negative start as counted from the end.
    const qsizetype latestStart = from - query.size();
    if (latestStart < 0)
        return std::nullopt;
    const qsizetype at = text_.lastIndexOf(query, latestStart, cs);
    return at < 0 ? std::nullopt : std::optional<qsizetype>(at);
}

void TextSearch::copyText()
{
    const widgets::BusyCursor busy;
    forget();
    try {
        // Without cut lines the document's own text is the text to search,
        // copied at the speed of memory rather than paragraph by paragraph.
        if (textBox_.mayContinueLines())
            copyFrom(textBox_.document()->begin());
        else
            text_ = textBox_.document()->toRawText();
        copied_ = true;
    } catch (const std::bad_alloc &) {
        forget();
        throw;
    }
}

// Appends the paragraphs from `first` on, and the break or cut before each
// but the document's first; the copy ends just before that break.
void TextSearch::copyFrom(const QTextBlock &first)
{
    const QTextBlock documentStart = textBox_.document()->begin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != documentStart) {
            if (textBox_.continuesLine(block)) {
                cutIndexes_.push_back(text_.size());
                cutPositions_.push_back(block.position() - 1);
            } else {
                text_.append(ParagraphSeparator);
            }
        }
        text_.append(block.text());
    }
}

void TextSearch::noteChange(int position, int /*removed*/, int added)
{
    if (!copied_)
        return;
    const QTextDocument *document = textBox_.document();
    const QTextBlock changed = document->findBlock(position);
    if (!changed.isValid() || document->characterCount() - changed.position() - added > LongestRecopiedTail) {
        forget();
        return;
    }
    // Everything before the changed paragraph's break is as it was.
    const int breakBefore = std::max(0, changed.position() - 1);
    text_.truncate(changed == document->begin() ? 0 : indexAt(breakBefore));
    const auto kept = std::lower_bound(cutPositions_.begin(), cutPositions_.end(), breakBefore);
    cutIndexes_.resize(std::size_t(kept - cutPositions_.begin()));
    cutPositions_.erase(kept, cutPositions_.end());
    try {
        copyFrom(changed);
    } catch (const std::bad_alloc &) {
        forget();
    }
}

void TextSearch::forget()
{
    copied_ = false;
    text_ = QString();
    cutIndexes_ = {};
    cutPositions_ = {};
}

qsizetype TextSearch::indexAt(int position) const
{
    const auto cutsBefore = std::lower_bound(cutPositions_.begin(), cutPositions_.end(), position);
    return position - (cutsBefore - cutPositions_.begin());
}

int TextSearch::startPosition(qsizetype index) const
{
    const auto cutsBefore = std::upper_bound(cutIndexes_.begin(), cutIndexes_.end(), index);
    return int(index + (cutsBefore - cutIndexes_.begin()));
}

int TextSearch::endPosition(qsizetype index) const
{
    const auto cutsBefore = std::lower_bound(cutIndexes_.begin(), cutIndexes_.end(), index);
    return int(index + (cutsBefore - cutIndexes_.begin()));
}

} // namespace text
