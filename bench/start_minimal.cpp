// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest Qt Widgets program that shows a window, ending at its first
// paint: what any Qt program pays to start. With --chinese-label the window
// shows one line of Chinese, so the start pays for finding a CJK font as the
// program's own windows do.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    bench::ExitOnFirstPaint exitOnPaint;
    application.installEventFilter(&exitOnPaint);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    if (argc > 1 && std::strcmp(argv[1], "--chinese-label") == 0)
        new QLabel(QStringLiteral("自动看图设置"), &window);
    window.showMaximized();
    return application.exec();
}
