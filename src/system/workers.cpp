// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/workers.h"

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace sys {

namespace {

// Enough for a click's decode, the slideshow's next picture and the zoom's
// copies at the same time; each of the libraries spreads a decode over the
// cores by itself.
constexpr int MostPictureWorkers = 4;

} // namespace

QThreadPool &pictureWorkers()
{
    // Never destroyed: its destructor would wait for a decode that may never end.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, MostPictureWorkers));
        return made;
    }();
    return *pool;
}

void leaveWorkersBehind(int status)
{
    if (pictureWorkers().activeThreadCount() == 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

} // namespace sys
