// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QKeyEvent;
class QWidget;

namespace widgets {

// For dialogs that have neither a default nor a cancel button: Esc closes
// nothing and Enter presses only the button that has the focus. True when the
// key was taken; otherwise the dialog handles it as usual.
bool takeDialogKey(QWidget *dialog, QKeyEvent *event);

} // namespace widgets
