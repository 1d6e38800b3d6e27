// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "app/helpwindow.h"

namespace app {

void registerHelpWindow(state::Context &context)
{
    context.registry.setFactory(state::WindowId::HelpWindow, [] { return new HelpWindow; });
}

} // namespace app
