// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start as main() does it, ending at the main window's first
// paint: the start-up benchmark times it from exec.
#include "app/program.h"
#include "firstpaint.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    bench::ExitOnFirstPaint exitOnPaint;
    application.installEventFilter(&exitOnPaint);
    const app::Program program(application);
    return application.exec();
}
