// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"
#include "state/registry.h"
#include "state/state.h"
#include "system/folderprobe.h"
#include "widgets/busycursor.h"
#include "widgets/messagebox.h"
#include "widgets/platform.h"

#include <memory>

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
    // What the lists and the slideshow ask before they read a folder that
    // might not answer, the busy cursor shown while the window waits; tests
    // stand file systems of their own in the system's place.
    sys::FolderProbe folderProbe{[] { return std::make_shared<widgets::BusyCursor>(); }};

    Context(widgets::MessageBoxes &messageBoxes, widgets::Platform &outside) : boxes(messageBoxes), platform(outside) {}
};

} // namespace state
