// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "widgets/messagebox.h"
#include "widgets/platform.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace app {
class MainWindow;
}

namespace testing {

// A message box that answers from a queue and records what it was asked.
// With the queue empty it answers Cancel to a question with Cancel, No to a
// Yes/No question and OK to a notice.
class ScriptedMessageBoxes : public widgets::MessageBoxes {
public:
    struct Shown {
        QString prompt;
        int buttons;
        QString title; // as the title bar shows it
    };
    int show(const QString &prompt, int buttons, const QString &title = QString()) override;

    void answer(int code) { answers.push_back(code); }
    [[nodiscard]] QStringList prompts() const;

    std::deque<int> answers;
    QList<Shown> shown;
    // Called while the box is "up", before it answers: lets a test act inside the wait.
    std::function<void(const Shown &)> whileShown;
};

// The outside services, recorded. Each call is also appended to `calls`, so
// that tests can check the order of beep, copy and message.
class FakePlatform : public widgets::Platform {
public:
    void beep() override;
    bool setClipboardImage(const QImage &image) override;
    // Lists what the fields below hold, unless the owner is to stay silent.
    widgets::ClipboardOffer clipboardOffer() override;
    QImage clipboardImage() override;
    QString clipboardText() override;
    // Throws as a file that cannot be run does unless `programsRun`.
    std::int64_t startProgram(const QString &path) override;
    // Answers `helpHandled` once the event loop runs, or, while
    // `holdHelpAnswers`, when answerHelp() is called.
    widgets::PendingQuestion showHelp(const QString &path, std::function<void(bool)> answered) override;
    // Answers every help question still pending (and not dropped); false when there was none.
    bool answerHelp();
    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &startIn) override;

    QStringList calls;
    QImage clipboardPicture;
    QString clipboardString;
    bool clipboardWritable = true;
    bool clipboardAnswers = true;
    // The override cursor while the clipboard was last asked what it offers.
    std::optional<Qt::CursorShape> cursorWhileOffered;
    std::int64_t nextProgramId = 4242;
    bool programsRun = true;
    QStringList startedPrograms;
    bool helpHandled = true;
    bool holdHelpAnswers = false;
    QStringList helpFiles;
    std::deque<std::optional<QString>> filesToChoose;
    QStringList dialogFolders; // the folder each open-file dialog started in

private:
    struct HelpQuestion {
        QPointer<QObject> question;
        std::function<void(bool)> answered;
    };
    QList<HelpQuestion> helpQuestions_;
};

// A whole program state with scripted outside services and every window registered.
struct TestContext {
    ScriptedMessageBoxes boxes;
    FakePlatform platform;
    state::Context context{boxes, platform};
    TestContext();
    ~TestContext();
    // The main window, made (and set up) on first use.
    [[nodiscard]] app::MainWindow *mainWindow();
};

} // namespace testing
