// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text viewer as the main window uses it, with scripted outside services
// and every window registered.

#include "app/windows.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/typing.h"
#include "text/textviewer.h"

namespace testing {

struct ViewerProgram {
    ScriptedMessageBoxes boxes;
    FakePlatform platform;
    state::Context context{boxes, platform};
    ViewerProgram() { app::registerWindows(context); }
    ~ViewerProgram()
    {
        if (QWidget *window = context.registry.existing(state::WindowId::TextViewer)) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window;
        }
    }
    ViewerProgram(const ViewerProgram &) = delete;
    ViewerProgram &operator=(const ViewerProgram &) = delete;

    [[nodiscard]] text::TextViewer *form() const
    {
        return context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
    }
    // What the main window does with a clicked text file, before it shows the viewer.
    text::TextViewer *showFromMainWindow(const QString &path)
    {
        context.state.mainWindow.clickedPath = path;
        text::TextViewer *viewer = context.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer);
        viewer->loadClickedFile();
        return viewer;
    }
};

// Typed at the end of the viewer's text, as an input method commits it.
inline void typeAtEnd(text::TextViewer &viewer, const QString &typed)
{
    typeAtEnd(controls(viewer).textBox, typed);
}

} // namespace testing
