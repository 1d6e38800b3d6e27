// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/picturepane.h"
#include "picture/prefetch.h"
#include "state/context.h"
#include "system/timer.h"
#include "system/uitext.h"
#include "widgets/controls.h"
#include "widgets/filelists.h"
#include "widgets/windowcontrols.h"

#include <cstdint>
#include <optional>

namespace picture {

inline constexpr sys::UiText SlideshowStartCaption = VESKARIN_UI_TEXT("picture::Slideshow", "自动看图");
inline constexpr sys::UiText SlideshowStopCaption = VESKARIN_UI_TEXT("picture::Slideshow", "停止看图");

// The slideshow's directory as the steps join it with a name: the path with
// exactly one "/" at its end.
[[nodiscard]] QString slideshowDirectory(const QString &path);

// Milliseconds between pictures: slideshowSeconds seconds when set, else 4 seconds.
// Throws sys::Error when the seconds do not fit 32-bit milliseconds.
[[nodiscard]] std::int32_t slideInterval(std::int32_t slideshowSeconds);

// The slideshow of the main window: slideshowSwitch is its switch, each tick of timer
// shows the next ordinary file of the directory it was started in, in the
// order the file list shows them; each pass reads the folder at its start
// (a folder that does not answer is not read: the step fails), and the next
// pass finds what was added or removed meanwhile. A failing step re-arms the
// timer at 1 ms so that a file that is no picture costs one millisecond,
// except at the end of a pass that showed no picture, which waits the
// interval; stopping stops the timer. The slideshow never shows a message.
//
// A step names its file at once and has it decoded on a worker: while it is
// decoded the timer rests and the window goes on; then the picture takes the
// pane's place and the interval starts, or the step fails. During the
// interval the file the next step will take is decoded ahead; the step uses
// that picture only when it was decoded as the pane now wants it and the
// file on disk is still the one that was read, and else decodes the file
// itself, as it does without it. Stopping drops a step under way.
class Slideshow {
public:
    struct Controls {
        widgets::Label &slideshowSwitch;
        widgets::Label &statusText;
        sys::Timer &timer;
        widgets::DirList &folderList;
        PicturePane &pane;
    };
    Slideshow(state::Context &context, Controls controls);
    ~Slideshow();
    Slideshow(const Slideshow &) = delete;
    Slideshow &operator=(const Slideshow &) = delete;

    void toggle();
    void showNextSlide();
    // A step's picture is being decoded.
    [[nodiscard]] bool isStepUnderWay() const { return prefetch_.isRequesting(); }

private:
    friend struct ::testing::WindowControls;
    // When the next interval is armed: a start shows its picture first, a
    // step arms it before the picture is laid out.
    enum class Arming { AfterShowing, BeforeLayout };
    void toggleAndStart();
    void step();
    // Has the file decoded, then shown in the pane as its loading rule says
    // and the interval armed, or the step's failure follows.
    void takePicture(const QString &path, Arming arming);
    void finishStep(const QString &path, const PreparedPicture &prepared, Arming arming);
    void armInterval();
    void skip();
    [[nodiscard]] bool passIsOver() const;
    [[nodiscard]] std::int32_t restInterval() const;
    void prepareNext();
    [[nodiscard]] std::optional<QString> nextName() const;
    [[nodiscard]] Decoding paneDecoding() const;

    state::Context &context_;
    Controls c_;
    SlidePrefetch prefetch_;
    // Whether the pass through the folder under way has shown a picture.
    bool passShowedPicture_ = false;
};

} // namespace picture
