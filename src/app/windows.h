// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"

namespace app {

// Gives the registry a factory for every window of the program.
void registerWindows(state::Context &context);

// One per window, each beside the window it creates.
void registerMainWindow(state::Context &context);
void registerSettingsDialog(state::Context &context);
void registerTextViewer(state::Context &context);
void registerFullScreenViewer(state::Context &context);
void registerIntervalDialog(state::Context &context);
void registerHelpWindow(state::Context &context);

} // namespace app
