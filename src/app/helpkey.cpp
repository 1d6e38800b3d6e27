// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpkey.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace app {

HelpKey::HelpKey(state::Registry &registry) : registry_(registry)
{
    QCoreApplication::instance()->installEventFilter(this);
}

// Taken before any window or control sees it, so that no control can keep F1.
bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    if (!key->isAutoRepeat())
        registry_.showModeless(state::WindowId::HelpWindow);
    return true;
}

} // namespace app
