// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "system/error.h"
#include "system/filenames.h"

namespace app {

void openStartPlace(state::Context &context, const StartPlace &place, const PlaceMessages &messages)
{
    if (!place.problem.isEmpty()) {
        context.boxes.show(place.problem, widgets::mb::OkOnly);
        return;
    }
    if (place.fileName.isEmpty())
        return;
    auto *mainWindow = context.registry.ensureAs<MainWindow>(state::WindowId::MainWindow);
    try {
        // By its name alone: "*" and "?" in it are no pattern.
        mainWindow->openFileNamed(place.fileName);
    } catch (const sys::Error &) {
        // Gone, or no ordinary file, since it was looked at: the list shows its folder.
        context.boxes.show(messages.notInFileList.arg(sys::displayFileName(place.fileName)), widgets::mb::OkOnly);
    }
}

} // namespace app
