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

inline void typeAt(QPlainTextEdit &editor, int position, const QString &typed)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    QInputMethodEvent event;
    event.setCommitString(typed);
    QApplication::sendEvent(&editor, &event);
}

} // namespace testing
