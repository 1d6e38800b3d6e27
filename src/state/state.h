// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace state {

// The three settings of the whole run. All start unset; nothing is saved.
struct Settings {
    std::int32_t slideshowSeconds = 0; // below 1: not set
    std::int32_t readingSeconds = 0;   // below 1: not set
    bool fitLargePictures = false;     // shrink large pictures to the pane
};

// What the windows share of their own. It lives here, not in the windows, so
// that it keeps its values while a window is closed and opened again.
struct MainWindowState {
    QString clickedPath; // full path of the file last clicked
    bool settingsForPictures = false;
    bool slideshowRunning = false;
    QString slideshowFolder; // ends in "/"
};

// Which interval the interval dialog works on when it opens.
enum class IntervalTarget { Slideshow, Reading };

struct TextViewerState {
    // Stops at 32767: at most 1 means the text is as loaded, 2 or more that it was edited.
    int editCount = 0;
    // The viewer is active and shows no prompt of its own.
    bool activeWithoutPrompt = false;
    std::int32_t pageMillis = 0; // counted towards the next page
    bool autoReading = false;
    IntervalTarget intervalTarget = IntervalTarget::Slideshow;
    // The size of the text box's text in points, as the zoom keys last left it: kept for this run.
    double textPoints = 12;
};

struct FullScreenViewerState {
    // Cleared whenever the viewer closes, so that the next view is the clipboard's text.
    bool showPicture = false;
};

struct ProgramState {
    Settings settings;
    MainWindowState mainWindow;
    TextViewerState textViewer;
    FullScreenViewerState fullScreenViewer;
};

} // namespace state
