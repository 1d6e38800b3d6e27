// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/recovery.h"
#include "app/startup.h"
#include "app/windows.h"

#include <QApplication>
#include <QTimer>

namespace app {

Program::Program(QApplication &application, const StartPlace &start)
    : context_(boxes_, platform_), ending_(context_), helpKey_(context_.registry)
{
    prepareApplication(application);
    registerWindows(context_);
    ending_.watchSession(application);
    const StartPlace place = enterStartFolder(start);
    context_.registry.ensure(state::WindowId::MainWindow);
    // Asked once the main window is up and the event loop runs: the file the
    // user asked for first, then the texts kept from an earlier run.
    QTimer::singleShot(0, &ending_, [this, place] {
        openStartPlace(context_, place);
        offerRecoveryCopies(context_);
    });
}

} // namespace app
