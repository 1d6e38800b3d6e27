// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commandline.h"
#include "app/ending.h"
#include "app/helpkey.h"
#include "picture/headstart.h"
#include "state/context.h"

#include <optional>

class QApplication;

namespace app {

// The whole program as it starts: process-wide set-up, the real outside
// services, the watch on signals and the session that end it, every window
// registered, F1 for help in all of them, the main window loaded in the folder the command line names,
// then the file it names opened, then the texts kept from an earlier run
// offered. The run itself is the application's event loop.
class Program {
public:
    explicit Program(QApplication &application, const StartPlace &start = {});

private:
    void decodeStartPictureAhead(const StartPlace &place);
    widgets::QtMessageBoxes boxes_;
    widgets::QtPlatform platform_;
    state::Context context_;
    ProgramEnding ending_;
    HelpKey helpKey_;
    std::optional<picture::PictureHeadStart> headStart_;
};

} // namespace app
