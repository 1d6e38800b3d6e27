// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "app/mainwindow.h"
#include "picture/fullscreenviewer.h"

namespace app {

void registerFullScreenViewer(state::Context &context)
{
    context.registry.setFactory(state::WindowId::FullScreenViewer, [&context] {
        // The viewer shows the pane's picture without bringing back a main
        // window that has been closed.
        auto mainPicture = [&context] {
            const auto *mainWindow = context.registry.existingAs<MainWindow>(state::WindowId::MainWindow);
            return mainWindow ? mainWindow->panePicture() : QImage();
        };
        return new picture::FullScreenViewer(context, mainPicture);
    });
}

} // namespace app
