// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/spawner.h"

#include "system/filenames.h"
#include "system/uitext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sys {

namespace {

// The chunks of a child's output read at one wake of the event loop.
constexpr int ReadsPerWake = 16;

// The children this program waits for, each reaped as soon as it ends. The
// kernel says so through a process file descriptor; where it has none to
// give, the children are looked at a few times a second instead.
class Reaper : public QObject {
public:
    // Nothing without an application, whose event loop does the reaping.
    static Reaper *instance()
    {
        static QPointer<Reaper> reaper;
        if (!reaper && QCoreApplication::instance())
            reaper = new Reaper(QCoreApplication::instance());
        return reaper;
    }

    void watch(pid_t child, std::function<void(int)> ended)
    {
        Watched &watched = watched_[child];
        watched.ended = std::move(ended);
        watched.pidfd = int(::syscall(SYS_pidfd_open, child, 0));
        if (watched.pidfd >= 0) {
            watched.notifier = new QSocketNotifier(watched.pidfd, QSocketNotifier::Read, this);
            connect(watched.notifier, &QSocketNotifier::activated, this, [this, child] { reap(child); });
        } else if (!poll_.isActive()) {
            poll_.start();
        }
        // One that ended before it was watched is reaped now.
        QTimer::singleShot(0, this, [this, child] { reap(child); });
    }

private:
    struct Watched {
        int pidfd = -1;
        QSocketNotifier *notifier = nullptr;
        std::function<void(int)> ended;
    };
    static constexpr int PollMs = 200;

    explicit Reaper(QObject *parent) : QObject(parent)
    {
        poll_.setInterval(PollMs);
        connect(&poll_, &QTimer::timeout, this, &Reaper::reapPolled);
    }

    void reap(pid_t child)
    {
        const auto found = watched_.find(child);
        if (found == watched_.end())
            return;
        int status = 0;
        pid_t got = 0;
        do
            got = ::waitpid(child, &status, WNOHANG);
        while (got < 0 && errno == EINTR);
        if (got == 0)
            return;
        // Reaped elsewhere (got < 0): its status is unknown, taken for a failure.
        if (got < 0)
            status = -1;
        Watched watched = std::move(found->second);
        watched_.erase(found);
        if (watched.notifier) {
            // Deleted once its own signal is over; off, it watches nothing meanwhile.
            watched.notifier->setEnabled(false);
            watched.notifier->deleteLater();
        }
        if (watched.pidfd >= 0)
            ::close(watched.pidfd);
        if (watched.ended)
            watched.ended(status);
    }

    void reapPolled()
    {
        std::vector<pid_t> polled;
        for (const auto &[child, watched] : watched_) {
            if (watched.pidfd < 0)
                polled.push_back(child);
        }
        if (polled.empty())
            poll_.stop();
        for (const pid_t child : polled)
            reap(child);
    }

    std::map<pid_t, Watched> watched_;
    QTimer poll_;
};

// The attributes that make the child clean: default dispositions for every
// signal, an empty mask, a session of its own.
class CleanStart {
public:
    CleanStart()
    {
        ::posix_spawnattr_init(&attributes_);
        // Every signal, the C library's own two too: sigfillset() leaves
        // those out, and the spawn would then leave them ignored in the child.
        sigset_t all;
        std::memset(&all, 0xff, sizeof all);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        sigset_t none;
        ::sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
        ::posix_spawn_file_actions_init(&actions_);
    }
    ~CleanStart()
    {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    CleanStart(const CleanStart &) = delete;
    CleanStart &operator=(const CleanStart &) = delete;

    // The standard streams as asked, nothing else of ours, then the folder.
    void wire(const SpawnRequest &request, int outputEnd)
    {
        if (outputEnd >= 0)
            ::posix_spawn_file_actions_adddup2(&actions_, outputEnd, STDOUT_FILENO);
        if (!request.inheritInput)
            ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (request.quietErrors)
            ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        if (!request.folder.isEmpty())
            ::posix_spawn_file_actions_addchdir_np(&actions_, request.folder.constData());
    }

    // The system's errno when it fails.
    int spawn(pid_t &child, const SpawnRequest &request)
    {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(request.program.constData()));
        for (const QByteArray &argument : request.arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        return ::posix_spawn(&child, request.program.constData(), &actions_, &attributes_, argv.data(), environ);
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

SpawnError spawnError(const QByteArray &program, int reason)
{
    return SpawnError(VESKARIN_UI_TEXT("sys::Spawner", "无法启动%1: %2")
                          .arg(displayFileName(decodeFileName(program)), QString::fromLocal8Bit(std::strerror(reason))),
                      reason);
}

} // namespace

bool SpawnError::madeNoProcess() const
{
    return reason_ == EAGAIN || reason_ == ENOMEM;
}

ChildProcess *ChildProcess::start(const SpawnRequest &request, QObject *parent)
{
    int output[2] = {-1, -1};
    if (request.captureOutput && ::pipe2(output, O_CLOEXEC) != 0)
        throw spawnError(request.program, errno);
    pid_t child = 0;
    int failed = 0;
    {
        CleanStart start;
        start.wire(request, output[1]);
        failed = start.spawn(child, request);
    }
    if (output[1] >= 0)
        ::close(output[1]);
    if (failed != 0) {
        if (output[0] >= 0)
            ::close(output[0]);
        throw spawnError(request.program, failed);
    }
    if (output[0] >= 0)
        ::fcntl(output[0], F_SETFL, O_NONBLOCK);
    return new ChildProcess(child, output[0], parent);
}

ChildProcess::ChildProcess(pid_t pid, int outputFd, QObject *parent) : QObject(parent), pid_(pid), outputFd_(outputFd)
{
    if (outputFd_ >= 0) {
        outputNotifier_ = new QSocketNotifier(outputFd_, QSocketNotifier::Read, this);
        connect(outputNotifier_, &QSocketNotifier::activated, this, &ChildProcess::readOutput);
    }
    reapWhenEnded(pid_, [self = QPointer<ChildProcess>(this)](int status) {
        if (self)
            self->noteEnded(status);
    });
}

ChildProcess::~ChildProcess()
{
    closeOutput();
}

bool ChildProcess::succeeded() const
{
    return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

void ChildProcess::kill()
{
    if (ended_)
        return;
    // Its session's first process leads the group of what it started.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
}

void ChildProcess::readOutput()
{
    (void)readChunks(ReadsPerWake);
}

bool ChildProcess::readChunks(int reads)
{
    char chunk[4096];
    while (outputFd_ >= 0 && reads > 0) {
        const ssize_t got = ::read(outputFd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false; // nothing more for now
        if (got == 0) {
            closeOutput();
            return false;
        }
        output_.append(chunk, std::min<qsizetype>(got, OutputLimit - output_.size()));
        --reads;
    }
    return outputFd_ >= 0;
}

void ChildProcess::closeOutput()
{
    delete outputNotifier_;
    outputNotifier_ = nullptr;
    if (outputFd_ >= 0)
        ::close(outputFd_);
    outputFd_ = -1;
}

void ChildProcess::noteEnded(int status)
{
    // What it wrote before it ended is in the pipe; whatever it started and
    // left holding the pipe is not waited for. Only what is kept is read: the
    // pipe may never run dry while something it started still writes.
    while (output_.size() < OutputLimit && readChunks(ReadsPerWake)) {
    }
    closeOutput();
    ended_ = true;
    status_ = status;
    emit ended();
}

void reapWhenEnded(pid_t child, std::function<void(int status)> ended)
{
    if (Reaper *reaper = Reaper::instance())
        reaper->watch(child, std::move(ended));
}

} // namespace sys
