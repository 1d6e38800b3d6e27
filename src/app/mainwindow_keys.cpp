// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include <QKeyEvent>
#include <QShortcut>

namespace app {

// What the mouse does on the picture and on the slideshow switch is reached
// from the keyboard too, without a change of the tab order: on the focused
// pane, Enter or F11 opens the full-screen view and Ctrl+C copies the
// picture; F9 anywhere in the window switches the slideshow.
void MainWindow::giveMouseActionsKeys()
{
    pane.setAccessibleDescription(PaneKeysDescription);
    slideshowSwitch.setAccessibleDescription(SlideshowKeyDescription);
    slideshowSwitch.setToolTip(SlideshowKeyDescription);
    pane.installEventFilter(this);
    auto *slideshowKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(slideshowKey, &QShortcut::activated, this, &MainWindow::toggleSlideshow);
}

bool MainWindow::paneKeyPressed(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool copy = key.matches(QKeySequence::Copy);
    const bool fullScreen = modifiers == Qt::NoModifier &&
                            (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_F11);
    if (!copy && !fullScreen)
        return false;
    // As the mouse on the picture: with the picture hidden there is nothing
    // to press or double-click.
    if (!picture.isVisible())
        context_.platform.beep();
    else if (copy)
        picturePane_.copyPictureToClipboard();
    else
        onPictureMousePressed(2);
    return true;
}

} // namespace app
