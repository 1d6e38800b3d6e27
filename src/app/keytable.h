// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace app {

// One row of the program's keys: the keys, where they work and what they do,
// as the help window shows them (translatable, in the context "app::HelpWindow")
// and, after them, as the "Keys" table of README.md says them, which a test
// holds to this table.
struct KeyRow {
    const char *keys;
    const char *where;
    const char *action;
    const char *readmeKeys;
    const char *readmeWhere;
    const char *readmeAction;
};

// Every key of the program, in the order the help window and README.md give them.
[[nodiscard]] std::span<const KeyRow> keyTable();

} // namespace app
