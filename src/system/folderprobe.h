// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sys {

// How long the window waits for a folder to answer before it gives up.
constexpr int FolderAnswerWaitMs = 2000;

// Whether `folder` answers within the wait: a child process opens it and
// reads its first entries, as the directory list is about to, while the
// window waits for it under a busy cursor. An answer that is a failure is an
// answer too: what fails is then the list's own read. A file system that does
// not answer (a network share that is gone, a FUSE file system that hangs)
// costs the window this wait, never a freeze; the child stays blocked in the
// system until the file system answers, holding nothing of the program's, so
// that the program can still end. While a question to a volume is unanswered
// no other is asked of it: a later call waits for that one again.
[[nodiscard]] bool folderAnswers(const QString &folder, const QString &volume);

// Whether a folder may be read now: one of a volume that might not answer
// (mayHang) only once it has answered within the bounded wait
// (folderAnswers). Every reader of a folder the user chose asks this first.
[[nodiscard]] bool folderMayBeRead(const QString &folder);

// For tests: a question asked on a thread instead, blocking for as long as
// the file system it stands for would; and how long the window waits. One
// that never answers stands for a file system that hangs.
using FolderQuestion = std::function<void(const QByteArray &folder)>;
void setFolderQuestion(FolderQuestion question, int waitMs);
// The child process and the program's wait again.
void resetFolderQuestion();

} // namespace sys
