// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textcontrol.h"

#include "system/error.h"
#include "system/uitext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>
#include <new>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace text {

namespace {

constexpr sys::UiText IncompleteMessage = VESKARIN_UI_TEXT("text::TextControl", "文件太大,内存不足");
constexpr sys::UiText UnreadMessage = VESKARIN_UI_TEXT("text::TextControl", "读取文件出错,文件没有全部显示");

// Shown before the load returns: some thousand lines, quick to lay out, so
// that a file of a few hundred kilobytes is shown whole at once.
constexpr qsizetype FirstChunk = qsizetype(1) << 18;
// Each turn of the event loop adds chunks of this size for this long, short
// enough that typing and scrolling go on while the rest comes in.
constexpr qsizetype TurnChunk = qsizetype(1) << 14;
constexpr qint64 TurnMilliseconds = 8;
// What finishing at once adds at a time.
constexpr qsizetype WholeChunk = qsizetype(1) << 22;

// A piece shown is freed, but the allocator keeps such blocks of the heap
// for later use; while the editor's own copy of the text grows elsewhere,
// both would be counted. Handing them back keeps the load's peak at the
// size of the text shown and not of the text twice.
void releaseFreedPieces()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// Marks the control's own changes of its content, which no one has typed.
class OwnChange {
public:
    explicit OwnChange(bool &flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ~OwnChange() { flag_ = before_; }
    OwnChange(const OwnChange &) = delete;
    OwnChange &operator=(const OwnChange &) = delete;

private:
    bool &flag_;
    bool before_;
};

// The user's cursor and view, as they were before text was added at the
// end; or, following the end, the cursor at the new end and in view (the
// anchor of a selection staying where it was).
class KeptView {
public:
    KeptView(QPlainTextEdit &editor, bool followEnd)
        : editor_(editor), cursor_(editor.textCursor()), position_(cursor_.position()), anchor_(cursor_.anchor()),
          vertical_(editor.verticalScrollBar()->value()), horizontal_(editor.horizontalScrollBar()->value()),
          followEnd_(followEnd)
    {
    }
    ~KeptView()
    {
        if (followEnd_) {
            QTextCursor atEnd(editor_.document());
            atEnd.setPosition(anchor_);
            atEnd.movePosition(QTextCursor::End,
                               anchor_ == position_ ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
            editor_.setTextCursor(atEnd);
            editor_.ensureCursorVisible();
            return;
        }
        // A cursor at the end would follow the text added there.
        const QTextCursor now = editor_.textCursor();
        if (now.position() != position_ || now.anchor() != anchor_) {
            QTextCursor kept(editor_.document());
            kept.setPosition(anchor_);
            kept.setPosition(position_, QTextCursor::KeepAnchor);
            editor_.setTextCursor(kept);
        }
        editor_.verticalScrollBar()->setValue(vertical_);
        editor_.horizontalScrollBar()->setValue(horizontal_);
    }
    KeptView(const KeptView &) = delete;
    KeptView &operator=(const KeptView &) = delete;

private:
    QPlainTextEdit &editor_;
    QTextCursor cursor_;
    int position_;
    int anchor_;
    int vertical_;
    int horizontal_;
    bool followEnd_;
};

} // namespace

// Replaces the content with the first lines; the rest follows from the event loop.
void TextControl::startShowing(PendingText pending, LineBreak common, bool longLines, std::unique_ptr<RestOfText> rest)
{
    const OwnChange own(ownChange_);
    appendTimer_.stop();
    pending_ = PendingText();
    rest_.reset();
    readBreaks_ = {};
    incomplete_ = false;
    followingEnd_ = false;
    // Emptied first, so that the old text is not laid out again for the new wrapping.
    setPlainText(QString());
    // Wrapping at word boundaries searches a very long line without blanks
    // (a binary file, a minified script) for break opportunities over and
    // over, freezing the window for many seconds; such texts wrap anywhere.
    setWordWrapMode(longLines ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    commonBreak_ = common;
    hasMarkedBreaks_ = false;
    pending_ = std::move(pending);
    rest_ = std::move(rest);
    // From what has been decoded: the rest is read from the event loop.
    PendingText::Chunk first = pending_.take(FirstChunk);
    setPlainText(first.text);
    first.text = QString();
    // Appending is no step to undo; the history starts with the whole text.
    document()->setUndoRedoEnabled(false);
    markUncommonBreaks(document()->begin().next(), first.breaks);
    if (loading())
        appendTimer_.start();
    else
        endLoading();
}

void TextControl::appendSome()
{
    if (!loading()) {
        endLoading();
        return;
    }
    QElapsedTimer spent;
    spent.start();
    try {
        // Outside the edit block below: deciding again may show the text anew.
        settleContradiction();
        readAhead(TurnChunk);
        const OwnChange own(ownChange_);
        const KeptView kept(*this, followingEnd_);
        const std::size_t piecesBefore = pending_.pieceCount();
        QTextCursor whole(document());
        whole.beginEditBlock();
        while (!pending_.isEmpty()) {
            appendChunk(TurnChunk);
            if (spent.hasExpired(TurnMilliseconds))
                break;
            readAhead(TurnChunk);
        }
        whole.endEditBlock();
        if (pending_.pieceCount() != piecesBefore)
            releaseFreedPieces();
    } catch (const std::bad_alloc &) {
        // What has come stays to be read; what is missing must not be saved over the file.
        stopIncomplete(IncompleteMessage);
    } catch (const sys::Error &) {
        stopIncomplete(UnreadMessage);
    }
    if (!loading())
        endLoading();
}

void TextControl::finishLoading()
{
    if (incomplete_)
        throw sys::Error(incompleteMessage_);
    if (!loading())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Everything is read first, so that a contradiction is settled outside the edit block.
        while (rest_) {
            settleContradiction();
            readAhead(std::numeric_limits<qsizetype>::max() / 2);
        }
        const OwnChange own(ownChange_);
        const KeptView kept(*this, followingEnd_);
        QTextCursor whole(document());
        whole.beginEditBlock();
        while (!pending_.isEmpty()) {
            const std::size_t piecesBefore = pending_.pieceCount();
            appendChunk(WholeChunk);
            if (pending_.pieceCount() != piecesBefore)
                releaseFreedPieces();
        }
        whole.endEditBlock();
    } catch (const std::bad_alloc &) {
        stopIncomplete(IncompleteMessage);
    } catch (const sys::Error &) {
        stopIncomplete(UnreadMessage);
    }
    endLoading();
    QApplication::restoreOverrideCursor();
    if (incomplete_)
        throw sys::Error(incompleteMessage_);
}

void TextControl::appendChunk(qsizetype characters)
{
    PendingText::Chunk chunk = pending_.take(characters);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    const int blocksBefore = document()->blockCount();
    // Without the format of the character before, which may carry a mark.
    end.insertText(chunk.text, QTextCharFormat());
    if (chunk.breaks.empty())
        return;
    const int added = document()->blockCount() - blocksBefore;
    markUncommonBreaks(document()->findBlockByNumber(document()->blockCount() - added), chunk.breaks);
}

void TextControl::stopIncomplete(const QString &message)
{
    incomplete_ = true;
    incompleteMessage_ = message;
    pending_ = PendingText();
    rest_.reset();
}

void TextControl::endLoading()
{
    followingEnd_ = false;
    appendTimer_.stop();
    pending_ = PendingText();
    rest_.reset();
    document()->setUndoRedoEnabled(true);
}

// The blocks from the one given on, each after one of the breaks; in one
// edit block, which the editor lays out once (not once per mark, which
// takes minutes for a million lines).
void TextControl::markUncommonBreaks(QTextBlock block, const std::vector<LineBreak> &breaks)
{
    QTextCursor whole(document());
    whole.beginEditBlock();
    for (const LineBreak lineBreak : breaks) {
        if (!block.isValid())
            break;
        if (lineBreak != commonBreak_)
            markBreak(block, lineBreak);
        block = block.next();
    }
    whole.endEditBlock();
}

void TextControl::markBreak(const QTextBlock &block, LineBreak lineBreak)
{
    QTextCursor separator(document());
    separator.setPosition(block.position() - 1);
    separator.setPosition(block.position(), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setProperty(LineBreakProperty, int(lineBreak));
    separator.mergeCharFormat(format);
    hasMarkedBreaks_ = true;
}

// A file read as it came in may end most of its lines with another break
// than its beginning did: that one becomes the commonest, as for a file
// read whole, and the lines shown so far with the beginning's commonest
// break keep it as a mark of their own. The lines still to come are marked
// against the new one as they are shown.
void TextControl::adoptCommonBreak(LineBreak common)
{
    const OwnChange own(ownChange_);
    const LineBreak before = commonBreak_;
    QTextCursor whole(document());
    whole.beginEditBlock();
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next())
        if (breakBefore(block) == before)
            markBreak(block, before);
    whole.endEditBlock();
    commonBreak_ = common;
}

LineBreak TextControl::breakBefore(const QTextBlock &block) const
{
    if (!hasMarkedBreaks_)
        return commonBreak_;
    const QVariant marked = block.charFormat().property(LineBreakProperty);
    const int kind = marked.isValid() ? marked.toInt() : -1;
    return kind >= 0 && kind <= int(LineBreak::Continuation) ? LineBreak(kind) : commonBreak_;
}

void TextControl::stopFollowingTheEnd()
{
    if (!ownChange_)
        followingEnd_ = false;
}

// A paragraph that goes on a long line has the mark of the cut before it.
// Emptied and typed into, it would give the mark to what is typed (the
// editor takes the format of the separator before an empty paragraph), and
// a line break typed there would vanish from the file.
void TextControl::typeWithoutCutMark()
{
    const QTextCharFormat format = textCursor().charFormat();
    if (!format.hasProperty(LineBreakProperty) ||
        format.property(LineBreakProperty).toInt() != int(LineBreak::Continuation))
        return;
    QTextCharFormat unmarked = format;
    unmarked.clearProperty(LineBreakProperty);
    setCurrentCharFormat(unmarked);
}

} // namespace text
