// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/mainwindow.h"
#include "state/context.h"
#include "widgets/messagebox.h"
#include "widgets/platform.h"

#include <QObject>
#include <QStringList>

namespace bench {

// Answers every question Yes and every notice OK, keeping what was asked, so
// that a benchmark can tell when its path ended in a message instead.
class AnsweringBoxes final : public widgets::MessageBoxes {
public:
    int show(const QString &prompt, int buttons, const QString &title = QString()) override;
    QStringList prompts;
};

// The outside services, doing nothing: no sound, no clipboard, no programs.
class QuietPlatform final : public widgets::Platform {
public:
    void beep() override {}
    bool setClipboardImage(const QImage &) override { return true; }
    widgets::ClipboardOffer clipboardOffer() override { return {}; }
    QImage clipboardImage() override { return {}; }
    QString clipboardText() override { return {}; }
    std::int64_t startProgram(const QString &) override { return 0; }
    widgets::PendingQuestion showHelp(const QString &, std::function<void(bool)>) override { return {}; }
    std::optional<QString> chooseFileToOpen(QWidget *, const QString &) override { return std::nullopt; }
};

// The whole program in process, as main() builds it, with the main window
// shown (maximised on the offscreen screen) and painted once.
class Program {
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    [[nodiscard]] state::Context &context() { return context_; }
    [[nodiscard]] app::MainWindow &mainWindow() { return *mainWindow_; }
    [[nodiscard]] AnsweringBoxes &boxes() { return boxes_; }

private:
    AnsweringBoxes boxes_;
    QuietPlatform platform_;
    state::Context context_{boxes_, platform_};
    app::MainWindow *mainWindow_ = nullptr;
};

// Delivers what is pending: posted events, timers due, deferred deletions.
void settle();
// Runs the event loop until the main window decodes no picture any more (a
// click's or a slideshow step's, on the picture workers); false when that
// takes longer than a minute.
bool waitForDecodes(app::MainWindow &form);
// Closes a window through the registry and lets its deletion happen.
void unloadWindow(state::Context &context, state::WindowId id);
// Waits (a few seconds at most) until the window is exposed on the screen.
bool waitUntilExposed(QWidget &window);

// Counts the paint events a widget receives, to check that a measured path
// really ended in a paint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget &widget);
    [[nodiscard]] int count() const { return count_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int count_ = 0;
};

// The process's peak resident memory so far (VmHWM), in kilobytes.
[[nodiscard]] long peakResidentKb();

} // namespace bench
