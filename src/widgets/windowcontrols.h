// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Each window keeps its controls to itself, in a struct of their own that it
// derives from privately; other windows reach what they need through the
// window's accessors. The tests reach the controls through this one friend,
// which every such window names (tests/support/controls.h).
namespace testing {
struct WindowControls;
} // namespace testing
