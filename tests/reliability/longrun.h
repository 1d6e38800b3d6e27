// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Over a long run nothing piles up: the windows and controls each step makes
// are gone again after it, and the windows that stay hold no more objects
// than they did once the run had warmed up. That is asserted by what is
// alive, not by resident memory, which the allocator's caches and the
// sanitizers' quarantine blur; the memory figures are printed for a reader
// and measured in bench/.

#include "reliability/child.h"

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace reliability {

// The widgets alive, and every object that the application and its windows own.
struct LiveObjects {
    qsizetype widgets = 0;
    qsizetype objects = 0;
    friend bool operator==(const LiveObjects &, const LiveObjects &) = default;

    static LiveObjects now()
    {
        LiveObjects live{QApplication::allWidgets().size(), qApp->findChildren<QObject *>().size()};
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows)
            live.objects += 1 + window->findChildren<QObject *>().size();
        return live;
    }
};

class LongRun {
public:
    // Called once the first steps have made whatever stays for the whole run.
    void warmedUp()
    {
        warm_ = LiveObjects::now();
        warmKilobytes_ = residentKilobytes();
    }
    // Called after a step: what is alive then is what was alive after the warm-up.
    void expectNothingPiledUp(int step)
    {
        const LiveObjects live = LiveObjects::now();
        QVERIFY2(live == warm_, qPrintable(QStringLiteral("after step %1: %2 widgets and %3 objects alive, "
                                                          "%4 and %5 after the warm-up")
                                               .arg(step)
                                               .arg(live.widgets)
                                               .arg(live.objects)
                                               .arg(warm_.widgets)
                                               .arg(warm_.objects)));
    }
    void printMemory(const char *run) const
    {
        qInfo("%s: resident kB after the warm-up %lld, at the end %lld", run, warmKilobytes_, residentKilobytes());
    }

private:
    LiveObjects warm_;
    qint64 warmKilobytes_ = -1;
};

} // namespace reliability
