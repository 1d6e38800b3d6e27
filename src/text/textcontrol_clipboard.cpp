// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textcontrol.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>
#include <optional>
#include <utility>

namespace text {

QString TextControl::selectionAsInFile() const
{
    const QTextCursor cursor = textCursor();
    QString selected = cursor.selectedText();
    QTextBlock block = document()->findBlock(cursor.selectionStart());
    QChar *const out = selected.data();
    qsizetype written = 0;
    for (qsizetype read = 0; read < selected.size(); ++read) {
        const QChar c = out[read];
        if (c != ParagraphSeparator) {
            out[written++] = c;
            continue;
        }
        // Each separator in the selection is the one before the next paragraph.
        block = block.next();
        if (!continuesLine(block))
            out[written++] = u'\n';
    }
    selected.truncate(written);
    return selected;
}

QMimeData *TextControl::createMimeDataFromSelection() const
{
    auto *selection = new QMimeData;
    selection->setText(selectionAsInFile());
    return selection;
}

void TextControl::insertFromMimeData(const QMimeData *source)
{
    // Plain text is all this control takes, as Qt's own plain-text editor.
    if (source && source->hasText())
        insertLines(source->text());
}

void TextControl::insertLines(const QString &text)
{
    const Lines lines = splitLines(text);
    // Before the text goes in, so that it is laid out once, in the wrapping it needs.
    wrapAnywhereFor(lines.joined);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (cursor.block().length() - 1 + longestLine(lines.joined) > LongestShownLine) {
        putIntoCutParagraph(cursor, lines.joined);
    } else {
        QTextCharFormat unmarked = cursor.charFormat();
        unmarked.clearProperty(LineBreakProperty);
        cursor.insertText(lines.joined, unmarked);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// The paragraph at the cursor with the lines put in at it, cut into parts
// where a line grows longer than a paragraph may be, as a loaded file's
// lines are; the cursor ends after what was put in.
void TextControl::putIntoCutParagraph(QTextCursor &cursor, const QString &joinedLines)
{
    const QTextBlock block = cursor.block();
    const QString own = block.text();
    const int inParagraph = cursor.positionInBlock();
    Lines whole;
    whole.joined = own.left(inParagraph) + joinedLines + own.mid(inParagraph);
    whole.breaks.assign(std::size_t(joinedLines.count(ParagraphSeparator)), commonBreak_);
    PendingText pending;
    pending.append(std::move(whole));
    const PendingText::Chunk cut = pending.take(std::numeric_limits<qsizetype>::max() / 2);

    QTextCharFormat unmarked = cursor.charFormat();
    unmarked.clearProperty(LineBreakProperty);
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + int(own.size()), QTextCursor::KeepAnchor);
    cursor.insertText(cut.text, unmarked);

    // The cuts are marked; the cursor goes where the pasted text ends among them.
    const qsizetype pastedEnd = inParagraph + joinedLines.size();
    std::optional<int> caret;
    QTextBlock paragraph = block;
    std::size_t separator = 0;
    qsizetype original = 0;
    for (qsizetype at = 0; at < cut.text.size(); ++at) {
        if (!caret && original == pastedEnd)
            caret = block.position() + int(at);
        if (cut.text[at] != ParagraphSeparator) {
            ++original;
            continue;
        }
        paragraph = paragraph.next();
        if (cut.breaks[separator++] == LineBreak::Continuation)
            markBreak(paragraph, LineBreak::Continuation);
        else
            ++original;
    }
    cursor.setPosition(caret.value_or(block.position() + int(cut.text.size())));
}

} // namespace text
