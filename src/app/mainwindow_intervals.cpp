// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

namespace app {

// The text viewer's intervalTarget is the slideshow here, so the dialog works on the slideshow's interval.
void MainWindow::setSlideshowInterval()
{
    context_.registry.showModal(state::WindowId::IntervalDialog);
}

} // namespace app
