// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "app/windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWindow>

namespace bench {

// Keeps the program's windows inside the benchmark process and turns the event loop by hand, so
// that a caller can wait for a definite state before it measures. Program's constructor registers
// the windows, waits for the main one to be exposed, paints it and settles; its destructor deletes
// them and settles again. The two waits with a time limit report running out of time by returning
// false instead of throwing.
int AnsweringBoxes::show(const QString &prompt, int buttons, const QString &)
{
    prompts.append(prompt);
    return buttons == widgets::mb::OkOnly ? widgets::mb::Ok : widgets::mb::Yes;
}

Program::Program()
{
    app::registerWindows(context_);
    mainWindow_ = context_.registry.ensureAs<app::MainWindow>(state::WindowId::MainWindow);
    waitUntilExposed(*mainWindow_);
    mainWindow_->repaint();
    settle();
}

Program::~Program()
{
    // The main window goes last. The context and the services it refers to still exist here, since
    // members are destroyed only after this body.
    for (const state::WindowId id :
         {state::WindowId::TextViewer, state::WindowId::FullScreenViewer, state::WindowId::SettingsDialog,
          state::WindowId::IntervalDialog, state::WindowId::MainWindow})
        delete context_.registry.existing(id);
    settle();
}

bool waitForDecodes(app::MainWindow &form)
{
    QElapsedTimer waited;
    waited.start();
    // Woken by the worker's result, or by this now and then.
    QTimer wake;
    wake.start(50);
    while (form.isDecoding()) {
        if (waited.elapsed() > 60000)
            return false;
        // This call sleeps until some event comes. Without the timer's ticks a silent worker could
        // keep it asleep, and the one-minute check above would not be reached.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deferred deletions alone, so they are sent by name; the second pass
    // then delivers what the destructors posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void unloadWindow(state::Context &context, state::WindowId id)
{
    context.registry.unload(id);
    settle();
}

bool waitUntilExposed(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    // The handle is null until the native window is created, so it is tested again on each turn.
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

PaintCounter::PaintCounter(QWidget &widget) : QObject(&widget)
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++count_;
    // The base class returns false, so the paint still reaches the widget after being counted.
    return QObject::eventFilter(watched, event);
}

long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmHWM:   5120 kB" becomes "5120 kB" after the cut and trim, and then 5120.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace bench
