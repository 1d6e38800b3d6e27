// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "text/textviewer.h"

namespace app {

void registerTextViewer(state::Context &context)
{
    context.registry.setFactory(state::WindowId::TextViewer, [&context] { return new text::TextViewer(context); });
}

} // namespace app
