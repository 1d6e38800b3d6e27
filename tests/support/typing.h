// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text typed into an editor as a Chinese input method commits it.

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

namespace testing {

// Where the editor's cursor stands.
inline void typeHere(QWidget &editor, const QString &typed)
{
    QInputMethodEvent event;
    event.setCommitString(typed);
    QApplication::sendEvent(&editor, &event);
}

inline void typeAt(QPlainTextEdit &editor, int position, const QString &typed)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    typeHere(editor, typed);
}

inline void typeAtEnd(QPlainTextEdit &editor, const QString &typed)
{
    QTextCursor cursor = editor.textCursor();
    cursor.movePosition(QTextCursor::End);
    editor.setTextCursor(cursor);
    typeHere(editor, typed);
}

} // namespace testing
