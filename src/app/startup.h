// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

namespace app {

// Process-wide set-up before any window: Qt's Chinese translation, the
// default font, the picture size limit.
void prepareApplication(QApplication &application);

} // namespace app
