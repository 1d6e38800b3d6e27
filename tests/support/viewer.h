#pragma once

// The text viewer as the main window uses it, with scripted outside services
// and every window registered.

#include "app/windows.h"
#include "support/fakes.h"
#include "text/textviewer.h"

namespace testing {

struct ViewerProgram {
    ScriptedMessageBoxes boxes;
    FakePlatform platform;
    app::Context context{boxes, platform};
    ViewerProgram() { app::registerWindows(context); }
    ~ViewerProgram()
    {
        if (QWidget *window = context.registry.existing(app::WindowId::Form3)) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window;
        }
    }
    ViewerProgram(const ViewerProgram &) = delete;
    ViewerProgram &operator=(const ViewerProgram &) = delete;

    [[nodiscard]] text::Form3 *form() const { return context.registry.existingAs<text::Form3>(app::WindowId::Form3); }
    // What the main window does with a clicked text file, before it shows the viewer.
    text::Form3 *showFromMainWindow(const QString &path)
    {
        context.state.form1.filep = path;
        text::Form3 *viewer = context.registry.ensureAs<text::Form3>(app::WindowId::Form3);
        viewer->tt();
        return viewer;
    }
};

} // namespace testing
