// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program.h"

#include <QString>

namespace bench {

// Opens one picture file the way a click in the main window's file list does:
// through openSelectedFile once it loads pictures, else through the pane's loading
// rule that openSelectedFile uses. Measures until the picture has come from its
// worker and the pane has painted it.
class PictureClick {
public:
    // Unless told the road, finds it out by opening the file once.
    PictureClick(Program &program, const QString &path, bool knownToClick = false);

    // Empties the pane first unless told not to (not measured), then clicks
    // the file and paints the pane. Returns the seconds from the click to the
    // end of the paint.
    double openAndPaint(bool fit, bool emptyFirst = true);

    // "openSelectedFile" or "loadPictureFile".
    [[nodiscard]] QString route() const;
    // What went wrong in any run so far, "" when nothing did.
    [[nodiscard]] const QString &problem() const { return problem_; }

private:
    void selectWithoutClick();
    void clickOrLoad();
    bool clickLoadsPictures();

    Program &program_;
    QString path_;
    int row_ = -1;
    bool throughClick_ = false;
    PaintCounter *paints_;
    QString problem_;
};

} // namespace bench
