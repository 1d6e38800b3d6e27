// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/error.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <sys/types.h>

class QSocketNotifier;

namespace sys {

// What another program is started with. No shell ever reads any of it: the
// program's path and each argument reach the system as their own bytes.
struct SpawnRequest {
    QByteArray program;          // run as named, never looked up on PATH
    QList<QByteArray> arguments; // after the program's own name
    QByteArray folder;           // where it starts; empty: the program's current folder
    bool inheritInput = false;   // false: its standard input is /dev/null
    bool captureOutput = false;  // its standard output is read into ChildProcess::output()
    bool quietErrors = false;    // its standard error goes to /dev/null
};

// A start that failed, with the system's reason (an errno value).
class SpawnError : public Error {
public:
    SpawnError(const QString &message, int reason) : Error(message), reason_(reason) {}
    [[nodiscard]] int reason() const { return reason_; }
    // The system had no process to spare (no memory, its limit of processes
    // reached): the program itself was never tried.
    [[nodiscard]] bool madeNoProcess() const;

private:
    int reason_;
};

// Another program, started clean: every signal at its default disposition
// (one this program ignores is not ignored there), an empty signal mask, a
// session of its own, and nothing open of this program's but the standard
// streams the request names. It is this program's child, and is reaped when
// it ends whether or not this object still exists: deleting it leaves the
// program running.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    // At most this much of the captured output is kept; the rest is read and dropped.
    static constexpr qsizetype OutputLimit = 64 * 1024;

    // Throws SpawnError when the program cannot be run: missing, not
    // executable, refused by the system, or no process to spare.
    [[nodiscard]] static ChildProcess *start(const SpawnRequest &request, QObject *parent = nullptr);
    ~ChildProcess() override;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool hasEnded() const { return ended_; }
    // Ended by exiting with status 0.
    [[nodiscard]] bool succeeded() const;
    [[nodiscard]] const QByteArray &output() const { return output_; }
    // Ends it and whatever it started in its session, at once.
    void kill();

signals:
    // It has ended and its captured output is all read.
    void ended();

private:
    ChildProcess(pid_t pid, int outputFd, QObject *parent);
    // Reads a bounded part of what the notifier woke it for: a child that
    // writes without pause wakes it again for the rest.
    void readOutput();
    // Reads at most `reads` chunks; true when the output may hold more.
    [[nodiscard]] bool readChunks(int reads);
    void closeOutput();
    void noteEnded(int status);

    pid_t pid_;
    int outputFd_;
    QSocketNotifier *outputNotifier_ = nullptr;
    QByteArray output_;
    bool ended_ = false;
    int status_ = 0;
};

// Reaps a child of this program when it ends, on the window's thread, and
// then calls `ended` with its wait status. A child nobody waits for
// otherwise (a folder's probe still held by its file system) leaves no
// zombie behind. Needs the application's event loop.
void reapWhenEnded(pid_t child, std::function<void(int status)> ended = {});

} // namespace sys
