// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/mainwindow.h"
#include "app/openrules.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "app/windows.h"
#include "system/filenames.h"

#include <QApplication>
#include <QTimer>

namespace app {

Program::Program(QApplication &application, const StartPlace &start)
    : context_(boxes_, platform_), ending_(context_), helpKey_(context_.registry)
{
    prepareApplication();
    registerWindows(context_);
    ending_.watchSession(application);
    const StartPlace place = enterStartFolder(start);
    decodeStartPictureAhead(place);
    context_.registry.ensure(state::WindowId::MainWindow);
    // Asked once the main window is up and the event loop runs: the file the
    // user asked for first, then the texts kept from an earlier run.
    QTimer::singleShot(0, &ending_, [this, place] {
        openStartPlace(context_, place);
        // A picture that is not being decoded now is never going to be.
        if (headStart_ && !context_.registry.ensureAs<MainWindow>(state::WindowId::MainWindow)->isDecoding())
            headStart_->drop();
        offerRecoveryCopies(context_);
    });
}

// A picture named on the command line is decoded while the windows are
// built; the click that opens it takes the picture from there. Fitting is
// off until the settings say otherwise, so it is decoded whole.
void Program::decodeStartPictureAhead(const StartPlace &place)
{
    if (!place.problem.isEmpty() || place.fileName.isEmpty() || context_.state.settings.fitLargePictures ||
        openAs(extensionOf(place.fileName)) != OpenAs::Picture)
        return;
    headStart_.emplace(context_.decodePicture, sys::childPath(place.folder, place.fileName), QSize());
    context_.decodePicture = headStart_->decoder();
}

} // namespace app
