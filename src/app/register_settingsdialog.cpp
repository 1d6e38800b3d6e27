// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "app/mainwindow.h"
#include "dialogs/settingsdialog.h"

namespace app {

// Stores a factory that fetches the main window from the registry only when it runs, because the
// dialog keeps a reference to the file list from that window's files().
void registerSettingsDialog(state::Context &context)
{
    context.registry.setFactory(state::WindowId::SettingsDialog, [&context] {
        return new dialogs::SettingsDialog(context,
                                           context.registry.ensureAs<MainWindow>(state::WindowId::MainWindow)->files());
    });
}

} // namespace app
