// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/folderprobe.h"

#include "system/filenames.h"
#include "system/mounttable.h"
#include "system/spawner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sys {

namespace {

using Milliseconds = std::chrono::milliseconds;

// ---- the system's question, asked by a child process ----

// A request a FUSE file system has taken and never answers holds its caller
// even against a kill. Asked by a thread, it would keep the program itself
// from ending; a child process of its own is held instead, and holds nothing
// of the program's: no window, file or socket.
void closeAllBut(int kept)
{
    if (kept > 0 && ::syscall(SYS_close_range, 0u, unsigned(kept - 1), 0u) == 0 &&
        ::syscall(SYS_close_range, unsigned(kept + 1), ~0u, 0u) == 0)
        return;
    for (int fd = 0; fd < 65536; ++fd) {
        if (fd != kept)
            ::close(fd);
    }
}

// Runs in the child between fork and exit: system calls only, no allocation.
[[noreturn]] void answerInChild(const char *folder, int kept)
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        ::sigaction(signalNumber, &plain, nullptr);
    closeAllBut(kept);
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        (void)::fstat(fd, &status);
        alignas(8) char entries[4096];
        (void)::syscall(SYS_getdents64, fd, entries, sizeof entries);
        ::close(fd);
    }
    ::_exit(0);
}

// The child's end of the pipe closes when it exits: that is its answer.
class ChildQuestion : public FolderQuestion {
public:
    // Nothing when no child can be made.
    static std::unique_ptr<ChildQuestion> ask(const QByteArray &folder)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return nullptr;
        const pid_t child = ::fork();
        if (child == 0)
            answerInChild(folder.constData(), ends[1]);
        ::close(ends[1]);
        if (child < 0) {
            ::close(ends[0]);
            return nullptr;
        }
        // One still held by its file system is reaped whenever it is let go,
        // asked about again or not.
        reapWhenEnded(child);
        return std::unique_ptr<ChildQuestion>(new ChildQuestion(ends[0]));
    }
    ~ChildQuestion() override
    {
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }
    ChildQuestion(const ChildQuestion &) = delete;
    ChildQuestion &operator=(const ChildQuestion &) = delete;

    bool waitFor(Milliseconds wait) override
    {
        if (readEnd_ < 0)
            return true;
        pollfd end{readEnd_, POLLIN, 0};
        int ready = 0;
        do
            ready = ::poll(&end, 1, int(wait.count()));
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            return false;
        ::close(readEnd_);
        readEnd_ = -1;
        return true;
    }

private:
    explicit ChildQuestion(int readEnd) : readEnd_(readEnd) {}
    int readEnd_;
};

// A healthy folder answers long before this, and no busy cursor flickers.
constexpr Milliseconds UnnoticedWait{50};

} // namespace

std::shared_ptr<FolderQuestion> askInChildProcess(const QByteArray &folder)
{
    return ChildQuestion::ask(folder);
}

FolderProbe::FolderProbe(ShowWaiting showWaiting) : showWaiting_(std::move(showWaiting)) {}

bool FolderProbe::answers(const QString &folder, const QString &volume)
{
    Asked &asked = questions_[volume];
    if (!asked.question || asked.answered) {
        asked = {ask_ ? ask_(encodeFileName(folder)) : askInChildProcess(encodeFileName(folder)), false};
        // Nothing to ask with: the folder is read as it always was.
        if (!asked.question)
            return true;
    }
    const Milliseconds wait{waitMs_};
    asked.answered = asked.question->waitFor(std::min(wait, UnnoticedWait));
    if (!asked.answered) {
        const std::shared_ptr<void> shown = showWaiting_ ? showWaiting_() : nullptr;
        asked.answered = asked.question->waitFor(wait - std::min(wait, UnnoticedWait));
    }
    return asked.answered;
}

bool FolderProbe::mayRead(const QString &folder)
{
    const MountTable &mounts = MountTable::program();
    const QString volume = mounts.volumeOf(folder);
    return !mounts.mayHang(volume) || answers(folder, volume);
}

void FolderProbe::askWith(Ask ask, int waitMs)
{
    ask_ = std::move(ask);
    waitMs_ = waitMs;
    questions_.clear();
}

} // namespace sys
