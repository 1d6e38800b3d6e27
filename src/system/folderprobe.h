// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace sys {

// How long the window waits for a folder to answer before it gives up.
constexpr int FolderAnswerWaitMs = 2000;

// One question on its way to a folder's file system.
class FolderQuestion {
public:
    virtual ~FolderQuestion() = default;
    // Waits at most `wait` for the answer; true once it has come.
    [[nodiscard]] virtual bool waitFor(std::chrono::milliseconds wait) = 0;
};

// The system's question: a child process opens the folder and reads its
// first entries, as the directory list is about to, and its end is the
// answer. The child stays blocked in the system until the file system
// answers, holding nothing of the program's, so that the program can still
// end. Nothing when no child can be made.
[[nodiscard]] std::shared_ptr<FolderQuestion> askInChildProcess(const QByteArray &folder);

// Asks a folder whose file system might not answer (a network share that is
// gone, a FUSE file system that hangs) before it is read, so that such a
// folder costs the window a bounded wait, never a freeze. The program's
// context holds the one the lists and the slideshow ask.
class FolderProbe {
public:
    // How a folder's file system is asked; nothing when no question can be asked.
    using Ask = std::function<std::shared_ptr<FolderQuestion>(const QByteArray &folder)>;
    // What shows that the window waits (the busy cursor): made once the wait
    // is long enough to be noticed, let go when it ends.
    using ShowWaiting = std::function<std::shared_ptr<void>()>;

    explicit FolderProbe(ShowWaiting showWaiting = {});

    // Whether `folder` answers within the wait. An answer that is a failure
    // is an answer too: what fails is then the list's own read. While a
    // question to a volume is unanswered no other is asked of it: a later
    // call waits for that one again.
    [[nodiscard]] bool answers(const QString &folder, const QString &volume);
    // Whether a folder may be read now: one of a volume that might not answer
    // (mayHang) only once it has answered within the bounded wait. Every
    // reader of a folder the user chose asks this first.
    [[nodiscard]] bool mayRead(const QString &folder);

    // From now on folders are asked with `ask` (the child process when it is
    // empty) and waited for `waitMs`; the questions asked before are forgotten.
    void askWith(Ask ask, int waitMs);

private:
    // The last question to a volume, and whether it has been answered.
    struct Asked {
        std::shared_ptr<FolderQuestion> question;
        bool answered = false;
    };

    Ask ask_;
    int waitMs_ = FolderAnswerWaitMs;
    ShowWaiting showWaiting_;
    // On the window's thread only.
    std::map<QString, Asked> questions_;
};

} // namespace sys
