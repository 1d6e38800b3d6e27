// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialogkeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace widgets {

// Lets a dialog's key handler give up Esc and Enter: both count as taken even when nothing comes
// of them, as when the focus is not on a QPushButton.
bool takeDialogKey(QWidget *dialog, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(dialog->focusWidget()))
            button->click();
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace widgets
