// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ending.h"

#include "app/mainwindow.h"
#include "app/recovery.h"
#include "system/error.h"
#include "system/uitext.h"
#include "text/textviewer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>

namespace app {

namespace {

const QString SessionEnd = QStringLiteral("session");

void tell(const QString &line)
{
    std::fprintf(stderr, "veskarin: %s\n", line.toLocal8Bit().constData());
}

} // namespace

ProgramEnding::ProgramEnding(state::Context &context) : ProgramEnding(context, Ways{}) {}

ProgramEnding::ProgramEnding(state::Context &context, Ways ways) : context_(context), ways_(std::move(ways))
{
    if (!ways_.quit)
        ways_.quit = [] { QCoreApplication::exit(0); };
    connect(&signals_, &sys::TerminationSignals::received, this, &ProgramEnding::endBySignal);
}

void ProgramEnding::watchSession(QGuiApplication &application)
{
    application.installEventFilter(this);
    // `interacting` turns true only if `commitSessionData` asks for permission and the manager
    // grants it, so `release` is never called for an interaction that was not obtained.
    connect(&application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        bool interacting = false;
        const bool goOn = commitSessionData([&] { return interacting = manager.allowsInteraction(); });
        if (interacting)
            manager.release();
        if (!goOn)
            manager.cancel();
    });
}

void ProgramEnding::endBySignal(int signalNumber)
{
    keepUnsavedText(sys::signalName(signalNumber));
    ways_.endBySignal(signalNumber);
}

bool ProgramEnding::commitSessionData(const std::function<bool()> &mayAsk)
{
    sessionEndAgreed_ = false;
    // The main window about to close asks first, as it asks whenever it closes.
    auto *mainWindow = context_.registry.existingAs<MainWindow>(state::WindowId::MainWindow);
    const bool quitToAsk = mainWindow && mainWindow->isVisible();
    auto *viewer = context_.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
    const bool unsaved = viewer && context_.state.textViewer.editCount > 1;
    if ((quitToAsk || unsaved) && !mayAsk()) {
        // No question may be asked: the text is kept instead.
        if (unsaved && keepUnsavedText(SessionEnd))
            markTextSettled();
    } else {
        if (quitToAsk && !mainWindow->agreesToQuit())
            return false;
        if (unsaved) {
            if (!viewer->settleEditsBeforeSessionEnds())
                return false;
            // Saved or declined: the end that follows loses nothing.
            markTextSettled();
        }
    }
    sessionEndAgreed_ = true;
    return true;
}

// After the session's request was answered, its end of the program (Qt's
// quit, which would close every window) asks no second time.
bool ProgramEnding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || !sessionEndAgreed_)
        return QObject::eventFilter(watched, event);
    // Text edited after the agreement is unsettled again and is kept here; settled text returns
    // early.
    keepUnsavedText(SessionEnd);
    ways_.quit();
    return true;
}

bool ProgramEnding::keepUnsavedText(const QString &endedBy)
{
    QWidget *viewer = context_.registry.existing(state::WindowId::TextViewer);
    if (viewer && viewer == settledViewer_)
        return true;
    try {
        if (const std::optional<QString> kept = app::keepUnsavedText(context_, endedBy))
            tell(VESKARIN_UI_TEXT("app::Ending", "未保存的文字已保存在 %1").arg(*kept));
        return true;
    } catch (const sys::Error &error) {
        tell(VESKARIN_UI_TEXT("app::Ending", "无法保存未保存的文字: %1").arg(error.message()));
        return false;
    }
}

void ProgramEnding::markTextSettled()
{
    auto *viewer = context_.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
    disconnect(settledWatch_);
    settledViewer_ = viewer;
    if (viewer)
        settledWatch_ = connect(&viewer->textControl(), &text::TextControl::contentChanged, this,
                                [this] { settledViewer_ = nullptr; });
}

} // namespace app
