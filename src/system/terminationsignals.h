// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace sys {

// SIGTERM, SIGHUP and SIGINT, turned into the Qt signal `received` on the
// thread that made this object. The system's handler only writes the signal's
// number into a pipe (the one thing it may safely do); a socket notifier
// reads it in the event loop, so that whatever the program does about it runs
// between other events, also inside the nested loop of a modal dialog. A
// signal that was ignored when the program started (nohup) stays ignored.
//
// Once a signal has arrived, further ones wait for the first to be handled,
// since a session ending sends SIGTERM and SIGHUP together; only when the
// first has found no event loop to run in for some seconds (the program
// hangs) does another one end the process at once, as it would without a
// handler.
//
// At most one exists at a time; destroying it gives the signals back their
// earlier handlers.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

signals:
    // Once, for the first signal; later ones are not reported.
    void received(int signalNumber);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
    bool reported_ = false;
};

// Ends the process as the signal would have ended it without a handler, so
// that whoever sent it sees it in the exit status.
[[noreturn]] void endAsSignalled(int signalNumber);

[[nodiscard]] QString signalName(int signalNumber);

} // namespace sys
