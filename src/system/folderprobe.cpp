// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/folderprobe.h"

#include "system/filenames.h"
#include "system/mounttable.h"
#include "system/spawner.h"

#include <QApplication>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace sys {

namespace {

using Milliseconds = std::chrono::milliseconds;

// One question on its way to a folder's file system.
class Question {
public:
    virtual ~Question() = default;
    // Waits at most `wait` for the answer; true once it has come.
    [[nodiscard]] virtual bool waitFor(Milliseconds wait) = 0;
};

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
class ChildQuestion : public Question {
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

// ---- a question of the test's own, asked by a thread ----

class ThreadQuestion : public Question {
public:
    static std::shared_ptr<ThreadQuestion> ask(const FolderQuestion &question, const QByteArray &folder)
    {
        auto asked = std::make_shared<ThreadQuestion>();
        std::thread([asked, question, folder] {
            question(folder);
            asked->answer();
        }).detach();
        return asked;
    }
    bool waitFor(Milliseconds wait) override
    {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, wait, [&] { return answered_; });
    }

private:
    void answer()
    {
        {
            const std::lock_guard lock(mutex_);
            answered_ = true;
        }
        done_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable done_;
    bool answered_ = false;
};

struct Asking {
    FolderQuestion question; // empty: the system's question
    int waitMs = FolderAnswerWaitMs;
};

Asking &asking()
{
    static Asking current;
    return current;
}

// The last question to each volume, and whether it has been answered; on the window's thread only.
struct Asked {
    std::shared_ptr<Question> question;
    bool answered = false;
};

std::map<QString, Asked> &questions()
{
    static std::map<QString, Asked> byVolume;
    return byVolume;
}

// Nothing when no question can be asked (no process or thread to spare).
std::shared_ptr<Question> ask(const QString &folder)
{
    const QByteArray bytes = encodeFileName(folder);
    if (!asking().question)
        return ChildQuestion::ask(bytes);
    try {
        return ThreadQuestion::ask(asking().question, bytes);
    } catch (const std::system_error &) {
        return nullptr;
    }
}

// A healthy folder answers long before this, and no busy cursor flickers.
constexpr Milliseconds UnnoticedWait{50};

} // namespace

bool folderAnswers(const QString &folder, const QString &volume)
{
    Asked &asked = questions()[volume];
    if (!asked.question || asked.answered) {
        asked = {ask(folder), false};
        // Nothing to ask with: the folder is read as it always was.
        if (!asked.question)
            return true;
    }
    const Milliseconds wait{asking().waitMs};
    asked.answered = asked.question->waitFor(std::min(wait, UnnoticedWait));
    if (!asked.answered) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        asked.answered = asked.question->waitFor(wait - std::min(wait, UnnoticedWait));
        QApplication::restoreOverrideCursor();
    }
    return asked.answered;
}

bool folderMayBeRead(const QString &folder)
{
    const MountTable &mounts = MountTable::program();
    const QString volume = mounts.volumeOf(folder);
    return !mounts.mayHang(volume) || folderAnswers(folder, volume);
}

void setFolderQuestion(FolderQuestion question, int waitMs)
{
    asking() = {std::move(question), waitMs};
    questions().clear();
}

void resetFolderQuestion()
{
    setFolderQuestion({}, FolderAnswerWaitMs);
}

} // namespace sys
