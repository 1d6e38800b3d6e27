// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/uitext.h"

#include <span>

namespace app {

// One row of the program's keys: the keys, where they work and what they do,
// as the help window shows them. Their English translations are what the
// "Keys" table of README.md says, which a test holds to this table.
struct KeyRow {
    sys::UiText keys;
    sys::UiText where;
    sys::UiText action;
};

// Every key of the program, in the order the help window and README.md give them.
[[nodiscard]] std::span<const KeyRow> keyTable();

} // namespace app
