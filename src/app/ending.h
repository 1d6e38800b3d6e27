// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "system/terminationsignals.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QGuiApplication;

namespace app {

// The ends that come from outside the windows, made safe for the viewer's
// unsaved text:
// - SIGTERM, SIGHUP, SIGINT: the text is kept as a recovery copy (never over
//   the document itself), then the process ends as the signal would end it;
// - the desktop session ending: the session manager's request is answered as
//   closing the windows answers: the main window's quit question (anything
//   but Yes keeps the session), then the viewer's save question (the same
//   save; Cancel or a failed save keeps the session); where the manager lets
//   no question be asked, the text is kept as a recovery copy instead. The
//   end that follows asks nothing more.
// A text the user saved, declined to save or that was kept is not kept again,
// unless it is edited after that.
class ProgramEnding : public QObject {
    Q_OBJECT
public:
    struct Ways {
        std::function<void(int)> endBySignal = sys::endAsSignalled;
        std::function<void()> quit;
    };

    explicit ProgramEnding(state::Context &context);
    ProgramEnding(state::Context &context, Ways ways);

    // Answers the session manager's requests and its end of the session.
    void watchSession(QGuiApplication &application);

    // A termination signal has arrived (on the user-interface thread).
    void endBySignal(int signalNumber);
    // The session is about to end: false to ask the manager to cancel it.
    // Permission to ask is sought only when there is something to ask.
    [[nodiscard]] bool commitSessionData(const std::function<bool()> &mayAsk);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the text could not be written.
    bool keepUnsavedText(const QString &endedBy);
    void markTextSettled();

    state::Context &context_;
    Ways ways_;
    sys::TerminationSignals signals_;
    bool sessionEndAgreed_ = false;
    // The viewer whose unsaved text needs no keeping: the user answered for
    // it, or it was kept; null again once it is edited.
    QPointer<QWidget> settledViewer_;
    QMetaObject::Connection settledWatch_;
};

} // namespace app
