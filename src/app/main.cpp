// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/language.h"
#include "app/program.h"
#include "system/filenames.h"
#include "system/workers.h"

#include <QApplication>

#include <csignal>
#include <optional>

int main(int argc, char *argv[])
{
    // A file-size limit must make a save fail, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // The desktop's language, for the command line's answers too.
    app::Translations translations(app::desktopLanguage());
    // --help and --version answer without a display.
    if (const std::optional<int> status = app::answerWithoutWindow(app::decodedArguments(argc, argv), translations))
        return *status;
    QApplication application(argc, argv);
    translations.install();
    // Qt has taken its own options (-platform, -session, ...) out of argv.
    const app::CommandLine commandLine = app::parseCommandLine(app::decodedArguments(argc, argv));
    if (const std::optional<int> status = app::refuseUnknownOption(commandLine, translations))
        return *status;
    const app::Program program(application, app::startPlaceFor(commandLine.path, sys::currentFolder()));
    const int status = application.exec();
    // A decode stuck on a file system that does not answer keeps no window
    // open and must not keep the program either.
    sys::leaveWorkersBehind(status);
    return status;
}
