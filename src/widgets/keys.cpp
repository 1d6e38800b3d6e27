// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/keys.h"

#include "system/error.h"
#include "system/uitext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {

// Turns one of two key names, matched in any letter case, into a press and a release posted to the
// focused widget, which gets them once the event loop runs. An unknown name throws even with no
// focus; a known one is then dropped.
void sendKeys(const QString &keys)
{
    int key = 0;
    if (keys.compare(QLatin1String("{down}"), Qt::CaseInsensitive) == 0)
        key = Qt::Key_Down;
    else if (keys.compare(QLatin1String("{pgdn}"), Qt::CaseInsensitive) == 0)
        key = Qt::Key_PageDown;
    else
        throw sys::Error(VESKARIN_UI_TEXT("widgets::Keys", "无效的按键"));
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

} // namespace widgets
