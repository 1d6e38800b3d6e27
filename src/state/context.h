// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/messagebox.h"
#include "runtime/platform.h"
#include "state/registry.h"
#include "state/state.h"

namespace state {

// Everything a window needs besides its own controls: the shared state, the
// registry through which it reaches other windows, and the outside services.
struct Context {
    ProgramState state;
    Registry registry;
    runtime::MessageBoxes &boxes;
    runtime::Platform &platform;

    Context(runtime::MessageBoxes &messageBoxes, runtime::Platform &outside) : boxes(messageBoxes), platform(outside) {}
};

} // namespace state
