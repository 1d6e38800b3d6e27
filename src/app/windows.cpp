// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "app/mainwindow.h"

namespace app {

// Passes one shared context to the register function of each window in turn.
void registerWindows(state::Context &context)
{
    registerMainWindow(context);
    registerSettingsDialog(context);
    registerTextViewer(context);
    registerFullScreenViewer(context);
    registerIntervalDialog(context);
    registerHelpWindow(context);
}

// Builds no window yet: the factory captures the context by reference, so the context must live as
// long as the factory can run.
void registerMainWindow(state::Context &context)
{
    context.registry.setFactory(state::WindowId::MainWindow, [&context] { return new MainWindow(context); });
}

} // namespace app
