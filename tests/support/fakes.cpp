// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakes.h"

#include "app/mainwindow.h"
#include "app/windows.h"
#include "system/error.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace testing {

// Stands in for the user and the desktop: tests set answers and fields beforehand, the program
// calls in through the message box and platform interfaces, and each call is recorded before it is
// answered. Help questions are the asynchronous case, kept pending until a timer or the test
// answers them. TestContext ties the fakes to a program state and tears its windows down.
int ScriptedMessageBoxes::show(const QString &prompt, int buttons, const QString &title)
{
    const Shown entry{prompt, buttons, widgets::effectiveTitle(title)};
    shown.append(entry);
    // The entry is already in the record, and the queue is read only afterwards, so the callback
    // can still queue the answer for this very box.
    if (whileShown)
        whileShown(entry);
    if (answers.empty())
        return buttons == widgets::mb::YesNoCancel ? widgets::mb::Cancel
               : buttons == widgets::mb::YesNo     ? widgets::mb::No
                                                   : widgets::mb::Ok;
    const int code = answers.front();
    answers.pop_front();
    return code;
}

QStringList ScriptedMessageBoxes::prompts() const
{
    QStringList result;
    for (const Shown &entry : shown)
        result.append(entry.prompt);
    return result;
}

void FakePlatform::beep()
{
    calls.append(QStringLiteral("beep"));
}

bool FakePlatform::setClipboardImage(const QImage &image)
{
    calls.append(QStringLiteral("setClipboardImage"));
    if (!clipboardWritable)
        return false;
    clipboardPicture = image;
    return true;
}

widgets::ClipboardOffer FakePlatform::clipboardOffer()
{
    calls.append(QStringLiteral("clipboardOffer"));
    // Null when no override cursor is set, stored as nullopt. Noted before the early return, so a
    // silent clipboard owner is covered too.
    const QCursor *cursor = QApplication::overrideCursor();
    cursorWhileOffered = cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
    if (!clipboardAnswers)
        return {false, false, false};
    return {true, !clipboardPicture.isNull(), !clipboardString.isEmpty()};
}

QImage FakePlatform::clipboardImage()
{
    calls.append(QStringLiteral("clipboardImage"));
    return clipboardPicture;
}

QString FakePlatform::clipboardText()
{
    calls.append(QStringLiteral("clipboardText"));
    return clipboardString;
}

std::int64_t FakePlatform::startProgram(const QString &path)
{
    calls.append(QStringLiteral("startProgram"));
    // Recorded before the throw, so failed starts are listed as well.
    startedPrograms.append(path);
    if (!programsRun)
        throw sys::Error(QStringLiteral("无法启动"));
    return nextProgramId;
}

widgets::PendingQuestion FakePlatform::showHelp(const QString &path, std::function<void(bool)> answered)
{
    calls.append(QStringLiteral("showHelp"));
    helpFiles.append(path);
    auto question = std::make_unique<QObject>();
    // The caller owns the question and the list only watches it; dropping the question clears the
    // pointer and so withdraws the callback.
    helpQuestions_.append({question.get(), std::move(answered)});
    // With the question as context, the timer dies with it. The first timer to fire answers all
    // that are pending; later ones find the list empty.
    if (!holdHelpAnswers)
        QTimer::singleShot(0, question.get(), [this] { answerHelp(); });
    return question;
}

bool FakePlatform::answerHelp()
{
    bool answered = false;
    // Emptied before any callback runs, so each question is answered once and one asked from
    // inside a callback waits in the new list.
    const QList<HelpQuestion> pending = std::exchange(helpQuestions_, {});
    for (const HelpQuestion &asked : pending) {
        if (asked.question) {
            asked.answered(helpHandled);
            answered = true;
        }
    }
    return answered;
}

std::optional<QString> FakePlatform::chooseFileToOpen(QWidget *, const QString &startIn)
{
    calls.append(QStringLiteral("chooseFileToOpen"));
    dialogFolders.append(startIn);
    // An empty queue and a queued nullopt both mean cancelled, but only the latter uses up an
    // entry.
    if (filesToChoose.empty())
        return std::nullopt;
    const bool chose = filesToChoose.front().has_value();
    // Copied out first, because pop_front() destroys the entry.
    const QString path = chose ? *filesToChoose.front() : QString();
    filesToChoose.pop_front();
    if (!chose)
        return std::nullopt;
    return path;
}

TestContext::TestContext()
{
    app::registerWindows(context);
}

app::MainWindow *TestContext::mainWindow()
{
    return context.registry.ensureAs<app::MainWindow>(state::WindowId::MainWindow);
}

TestContext::~TestContext()
{
    // Close every window without questions so the next test starts clean.
    for (auto id : {state::WindowId::HelpWindow, state::WindowId::SettingsDialog, state::WindowId::TextViewer,
                    state::WindowId::FullScreenViewer, state::WindowId::IntervalDialog, state::WindowId::MainWindow}) {
        if (QWidget *window = context.registry.existing(id)) {
            // Keeps a close during destruction from also scheduling a deletion of the same window.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window;
        }
    }
}

} // namespace testing
