// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/terminationsignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace sys {

namespace {

constexpr std::array<int, 3> Watched{SIGTERM, SIGHUP, SIGINT};
// How long a signal may wait for the event loop before another one ends the
// process at once: far longer than any turn of the loop takes, short enough
// for someone ending a hung program.
constexpr long long HangNanoseconds = 5'000'000'000LL;

// Shared with the handler, which may run on any of the process's threads.
std::atomic<int> pipeWriteEnd{-1};
std::atomic<long long> firstArrival{0}; // monotonic nanoseconds; 0: none yet
std::atomic<bool> firstTaken{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long long>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

std::array<struct sigaction, Watched.size()> previous{};
std::array<bool, Watched.size()> installed{};

long long monotonicNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Only async-signal-safe calls here.
extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const long long now = monotonicNow();
    long long expected = 0;
    if (!firstArrival.compare_exchange_strong(expected, now) && !firstTaken.load() &&
        now - expected >= HangNanoseconds) {
        endAsSignalled(signalNumber);
    } else {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a signal for the loop to read.
        [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd.load(), &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    pipeWriteEnd.store(ends[1]);
    firstArrival.store(0);
    firstTaken.store(false);
    notifier_ = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    ::sigemptyset(&action.sa_mask);
    for (const int other : Watched)
        ::sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Watched.size(); ++i) {
        if (::sigaction(Watched[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(Watched[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < Watched.size(); ++i) {
        if (installed[i])
            ::sigaction(Watched[i], &previous[i], nullptr);
        installed[i] = false;
    }
    if (!notifier_)
        return;
    const int readEnd = int(notifier_->socket());
    notifier_.reset();
    ::close(readEnd);
    ::close(pipeWriteEnd.exchange(-1));
}

void TerminationSignals::readPipe()
{
    firstTaken.store(true);
    unsigned char byte = 0;
    int first = 0;
    while (::read(int(notifier_->socket()), &byte, 1) == 1) {
        if (first == 0)
            first = byte;
    }
    if (first == 0 || reported_)
        return;
    reported_ = true;
    emit received(first);
}

// Async-signal-safe, for the handler's use as well.
void endAsSignalled(int signalNumber)
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigemptyset(&plain.sa_mask);
    ::sigaction(signalNumber, &plain, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // Not reached for SIGTERM, SIGHUP or SIGINT; for anything else, an end all the same.
    ::_exit(128 + signalNumber);
}

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

} // namespace sys
