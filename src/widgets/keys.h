// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace widgets {

// Queues a key sequence to the focused widget of the active window as if the
// user had typed it: "{down}" is one Down-arrow, "{pgdn}" one Page-Down.
// Throws Error for a sequence it does not know.
void sendKeys(const QString &keys);

} // namespace widgets
