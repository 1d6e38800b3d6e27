// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// Process-wide set-up, once the application exists and before any window:
// the default font, the picture size limit, the screen readers' view of the
// controls. (The translations are installed before, by main.)
void prepareApplication();

} // namespace app
