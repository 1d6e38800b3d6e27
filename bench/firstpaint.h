// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <functional>
#include <unistd.h>

namespace bench {

// Installed on the application: once a top-level window has had its first
// paint (and its children theirs, in the same pass), says so on standard
// output and ends the process at once, so that the parent can time a start
// from exec to the first painted window. Given a test of its own, the paint
// waited for is that of the first widget that passes it.
class ExitOnFirstPaint : public QObject {
public:
    using Awaited = std::function<bool(const QWidget &)>;
    explicit ExitOnFirstPaint(Awaited awaited = [](const QWidget &widget) { return widget.isWindow(); })
        : awaited_(std::move(awaited))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!fired_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            awaited_(*static_cast<QWidget *>(watched))) {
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
    Awaited awaited_;
    bool fired_ = false;
};

} // namespace bench
