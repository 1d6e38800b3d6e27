// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textviewer.h"

#include <QShortcut>

#include <functional>

namespace text {

// Keys every editor here has, for what the buttons do and for finding and
// the text size; none of them adds a control to the window.
void TextViewer::connectKeys()
{
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence::Find, [this] { showFindWindow(); }},
        {QKeySequence(Qt::Key_F3), [this] { findNext(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findPrevious(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveFile(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openFile(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { textZoom.zoom(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { textZoom.zoom(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { textZoom.zoom(-1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_0), [this] { textZoom.reset(); }},
    };
    for (const auto &[sequence, action] : keys) {
        auto *shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, action);
    }
    // A viewer opened again shows the text in the size last chosen.
    textZoom.applyKeptSize();
}

void TextViewer::showFindWindow()
{
    if (!findWindow_)
        findWindow_ = std::make_unique<FindWindow>(textBox, this);
    findWindow_->showOverViewer();
}

// Without a word to find yet, F3 asks for one.
void TextViewer::findNext()
{
    if (!findWindow_ || findWindow_->query().isEmpty())
        showFindWindow();
    else
        findWindow_->findNext();
}

void TextViewer::findPrevious()
{
    if (!findWindow_ || findWindow_->query().isEmpty())
        showFindWindow();
    else
        findWindow_->findPrevious();
}

} // namespace text
