// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"
#include "state/registry.h"
#include "state/state.h"
#include "widgets/messagebox.h"
#include "widgets/platform.h"

namespace state {

// Everything a window needs besides its own controls: the shared state, the
// registry through which it reaches other windows, and the outside services.
struct Context {
    ProgramState state;
    Registry registry;
    widgets::MessageBoxes &boxes;
    widgets::Platform &platform;
    // How the windows' pictures are decoded, on the picture workers: the
    // loader, or what a test stands in its place (a decode that takes its time).
    formats::PictureDecoder decodePicture = formats::loadPictureWithin;

    Context(widgets::MessageBoxes &messageBoxes, widgets::Platform &outside) : boxes(messageBoxes), platform(outside) {}
};

} // namespace state
