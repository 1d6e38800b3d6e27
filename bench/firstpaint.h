// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <unistd.h>

namespace bench {

// Installed on the application: once a top-level window has had its first
// paint (and its children theirs, in the same pass), says so on standard
// output and ends the process at once, so that the parent can time a start
// from exec to the first painted window.
class ExitOnFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!fired_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            fired_ = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    static const char painted[] = "painted\n";
                    (void)!::write(1, painted, sizeof painted - 1);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool fired_ = false;
};

} // namespace bench
