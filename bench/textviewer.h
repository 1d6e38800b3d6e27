// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program.h"
#include "text/textviewer.h"

#include <QString>

namespace bench {

// The text viewer driven as the main window drives it: clickedPath set, then loadClickedFile.
class TextViewer {
public:
    explicit TextViewer(Program &program) : program_(program) {}

    // Closes any viewer (not measured), then opens the file with loadClickedFile until the
    // viewer is shown and has painted its first screen. Returns the seconds.
    // With a large file, the rest of the text is still coming in then.
    double openAndShow(const QString &path);
    // Lets the event loop run until the whole text is in the viewer; the seconds it took.
    double waitUntilLoaded();
    [[nodiscard]] text::TextViewer *textViewer() const;
    void close();

private:
    Program &program_;
};

} // namespace bench
