// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

namespace app {

// Process-wide set-up before any window: the default font, the picture size
// limit, the screen readers' view of the controls. (The translations are
// installed before, by main.)
void prepareApplication(QApplication &application);

} // namespace app
