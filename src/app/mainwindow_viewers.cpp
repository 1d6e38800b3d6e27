// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "picture/fullscreenviewer.h"
#include "system/convert.h"
#include "system/error.h"
#include "widgets/busycursor.h"

#include <optional>

namespace app {

namespace {

struct ClipboardContent {
    QImage picture; // empty when there is none
    QString text;   // empty when there is none
};

// The clipboard is asked once what it holds, then only for that: an owner
// that does not answer keeps the window waiting once, not for every type.
// Nothing when it does not answer.
std::optional<ClipboardContent> readClipboard(widgets::Platform &platform)
{
    const widgets::BusyCursor busy;
    const widgets::ClipboardOffer offer = platform.clipboardOffer();
    if (!offer.answered)
        return std::nullopt;
    return ClipboardContent{offer.picture ? platform.clipboardImage() : QImage(),
                            offer.text ? platform.clipboardText() : QString()};
}

} // namespace

void MainWindow::showClipboard()
{
    const std::optional<ClipboardContent> clipboard = readClipboard(context_.platform);
    if (!clipboard) {
        // The pane keeps its picture: nothing is known of the clipboard's.
        context_.boxes.show(ClipboardNoAnswer, widgets::mb::OkOnly);
        return;
    }
    showClipboardPicture(clipboard->picture);
    if (picture::clipboardTextOpensViewer(clipboard->text))
        context_.registry.showModeless(state::WindowId::FullScreenViewer);
}

// The clipboard's picture goes into the pane as it is, laid out for panning
// whatever fitLargePictures says; Stretch and Visible stay as the last picture left them.
void MainWindow::showClipboardPicture(const QImage &clipboardPicture)
{
    picture.setPicture(clipboardPicture);
    try {
        resetScrollBars();
    } catch (const sys::Error &) {
        // A picture the bars cannot span stays shown from its top-left
        // corner, without bars that would pan it wrongly.
        horizontalBar.setVisible(false);
        verticalBar.setVisible(false);
    }
}

// A fitted picture is shown full screen at its own size: once a worker has
// decoded it whole.
void MainWindow::onPictureMousePressed(int button)
{
    if (button != 2)
        return;
    picturePane_.whenWholePicture([this] {
        context_.state.fullScreenViewer.showPicture = true;
        context_.registry.showModeless(state::WindowId::FullScreenViewer);
    });
}

// settingsForPictures is false here, so the dialog works on the file list's pattern.
void MainWindow::chooseFilePattern()
{
    context_.registry.showModal(state::WindowId::SettingsDialog);
}

void MainWindow::choosePictureFitting()
{
    context_.state.mainWindow.settingsForPictures = true;
    context_.registry.showModal(state::WindowId::SettingsDialog);
    context_.state.mainWindow.settingsForPictures = false;
    // The picture on show is not fitted again: it is only switched between
    // stretched and not stretched, until the next picture is loaded.
    picture.setStretched(context_.state.settings.fitLargePictures);
}

// The help button was designed without an action; it opens the program's help.
void MainWindow::showHelp()
{
    context_.registry.showModeless(state::WindowId::HelpWindow);
}

} // namespace app
