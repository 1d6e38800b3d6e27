// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// Hands a file to the application the desktop uses for its type, through the
// desktop's own tools (xdg-mime to ask, xdg-open to open), found on PATH and
// run without a shell. False, and nothing opened, when the file cannot be
// read, when no application handles its type, when the tools are missing or
// do not answer in time, or when the opener gives up at once.
[[nodiscard]] bool openWithDesktopHandler(const QString &absolutePath);

} // namespace runtime
