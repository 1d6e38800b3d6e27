// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace widgets {

// Screen readers (and the end-to-end tests) see each top-level window as a
// window named by its caption and each list by its own name. Qt alone shows a
// plain top-level widget as a nameless filler and names a combo box after its
// current entry; these factories fix both. Call once at start.
void installAccessibleFactories();

} // namespace widgets
