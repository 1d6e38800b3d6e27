// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "references.h"
#include "suite.h"
#include "support/controls.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

namespace bench {

namespace {

const QString Benchmark = QStringLiteral("Show a change in a watched folder");

// The file the run makes in the cached folder and removes again; one left by
// a run that was stopped is removed before the first.
const QString ChangeName = QStringLiteral("~another program's file.txt");

// Lets the event loop read what the kernel reported, for a few seconds at most.
bool waitUntil(const std::function<bool()> &condition)
{
    const double start = now();
    while (!condition()) {
        if (now() - start > 5.0)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void changeShown(Suite &suite, int files)
{
    const QString directory = suite.cache.listingDirectory(files);
    const QString changed = directory + QLatin1Char('/') + ChangeName;
    QFile::remove(changed);
    app::MainWindow &form = suite.program.mainWindow();
    const sys::FolderWatch &watch = form.folderWatch();
    testing::controls(form).folderList.setPath(directory);
    waitUntil([&] { return !watch.isPending(); });
    PaintCounter *paints = new PaintCounter(*testing::controls(form).fileList.viewport());
    const auto removeChange = qScopeGuard([&] {
        QFile::remove(changed);
        waitUntil([&] { return !watch.isPending(); });
    });
    QString problem;
    const auto ours = [&] {
        QFile made(changed);
        if (!made.open(QIODevice::WriteOnly))
            problem = QStringLiteral("the file could not be made");
        made.close();
        if (!waitUntil([&] { return watch.isPending(); }))
            problem = QStringLiteral("the watch saw no change");
        const int before = paints->count();
        // From the end of the delay that gathers a change with those that follow it.
        const double start = now();
        form.showChangesOnDisk();
        testing::controls(form).fileList.viewport()->repaint();
        const double seconds = now() - start;
        if (testing::controls(form).fileList.count() != files + 1)
            problem = QStringLiteral("fileList lists %1 files").arg(testing::controls(form).fileList.count());
        else if (paints->count() == before)
            problem = QStringLiteral("the list was not painted");
        // The change gone again, untimed, and seen by the watch before the next run.
        QFile::remove(changed);
        waitUntil([&] { return watch.isPending(); });
        waitUntil([&] { return !watch.isPending(); });
        if (testing::controls(form).fileList.count() != files)
            problem = QStringLiteral("fileList kept %1 files").arg(testing::controls(form).fileList.count());
        return seconds;
    };
    const auto bare = [&] { return reference::timeSortedListing(directory, files, problem); };
    const Pair pair = measurePair(ours, bare);
    delete paints;
    suite.report.add(
        {Benchmark, QStringLiteral("%1 files").arg(files), double(files), Unit::Seconds, pair.ours, pair.reference,
         QStringLiteral("readdir + std::sort"), files == 100000 ? 2.0 : 0.0,
         problem.isEmpty()
             ? QStringLiteral("a file made in the shown folder: the watch's Changed until fileList painted")
             : QStringLiteral("**") + problem + QStringLiteral("**")});
}

} // namespace

void runWatchBenchmarks(Suite &suite)
{
    if (!suite.wants(Benchmark))
        return;
    for (const int files : suite.sizes(std::vector<int>{1000, 10000, 100000}))
        changeShown(suite, files);
}

} // namespace bench
