// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "dialogs/intervaldialog.h"

namespace app {

void registerIntervalDialog(state::Context &context)
{
    context.registry.setFactory(state::WindowId::IntervalDialog,
                                [&context] { return new dialogs::IntervalDialog(context); });
}

} // namespace app
