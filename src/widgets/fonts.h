// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace widgets {

// Fonts as the windows name them, with the Noto CJK faces as fallbacks so that
// Chinese captions show on a desktop without the Windows faces.
[[nodiscard]] QFont songti(double points); // 宋体
[[nodiscard]] QFont heiti(double points);  // 黑体
[[nodiscard]] QFont uiFont();              // the default font of every control

// The program's icon, painted from its design at the usual sizes.
[[nodiscard]] QIcon programIcon();

// The directory list's folder, open (the folders on the way to the current
// one) or closed (its subfolders). Painted, not read from the style's
// picture files, so that showing the list loads no image plugin.
[[nodiscard]] QIcon folderIcon(bool open);

} // namespace widgets
