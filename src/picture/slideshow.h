#pragma once

#include "app/state/context.h"
#include "picture/picturepane.h"
#include "runtime/controls.h"
#include "runtime/filelists.h"
#include "runtime/timer.h"

namespace picture {

// The slideshow of the main window: Label1 is its switch, each tick of Timer1
// shows the next ordinary file of the directory it was started in.
class Slideshow {
public:
    struct Controls {
        runtime::Label &Label1;
        runtime::Label &Label2;
        runtime::Timer &Timer1;
        runtime::DirList &Dir1;
        runtime::ImageControl &Image1;
        PicturePane &pane;
    };
    Slideshow(app::Context &context, Controls controls);

    void Label1_Click();
    void Timer1_Timer();

private:
    app::Context &context_;
    Controls c_;
};

} // namespace picture
