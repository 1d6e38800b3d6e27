// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start as main() does it, ending at the main window's first
// paint, or, with a picture file on the command line, at the first paint of
// that picture in the pane: the start-up benchmarks time it from exec.
#include "app/commandline.h"
#include "app/program.h"
#include "firstpaint.h"
#include "system/filenames.h"
#include "widgets/controls.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const app::CommandLine commandLine = app::parseCommandLine(app::decodedArguments(argc, argv));
    bench::ExitOnFirstPaint exitOnPaint;
    bench::ExitOnFirstPaint exitOnPicturePaint([](const QWidget &widget) {
        const auto *picture = qobject_cast<const widgets::ImageControl *>(&widget);
        return picture && !picture->picture().isNull() && picture->isVisible();
    });
    application.installEventFilter(commandLine.path.isEmpty() ? &exitOnPaint : &exitOnPicturePaint);
    const app::Program program(application, app::startPlaceFor(commandLine.path, sys::currentFolder()));
    return application.exec();
}
