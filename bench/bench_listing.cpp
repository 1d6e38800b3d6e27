// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "references.h"
#include "suite.h"
#include "support/controls.h"

namespace bench {

namespace {

// Times how long the program takes to show a directory, from the new path being set until the list
// is repainted, against a bare readdir and sort of the same directory. For each number of files,
// listing hands measurePair two closures, one around timeListing and one around the reference.
// Both get the same problem string, and a text left in it takes the place of the row's normal
// note.
const QString Benchmark = QStringLiteral("List a directory");

} // namespace

double timeListing(Suite &suite, int files, QString &problem)
{
    const QString directory = suite.cache.listingDirectory(files);
    app::MainWindow &form = suite.program.mainWindow();
    const PaintCounter paints(*testing::controls(form).fileList.viewport());
    // Each run has to start from another directory, or setting the path below would change nothing
    // from the second run on. The paint count and the clock are read only after settle.
    testing::controls(form).folderList.setPath(suite.cache.emptyDirectory());
    settle();
    const int before = paints.count();
    const double start = now();
    // showFolder follows from the new path and fills fileList.
    testing::controls(form).folderList.setPath(directory);
    // repaint paints at once, where update would only queue it, so the painting falls inside the
    // timed span.
    testing::controls(form).fileList.viewport()->repaint();
    const double seconds = now() - start;
    // Checked after the clock has stopped, so the checks cost the figure nothing.
    if (testing::controls(form).fileList.count() != files)
        problem = QStringLiteral("fileList lists %1 files").arg(testing::controls(form).fileList.count());
    else if (paints.count() == before)
        problem = QStringLiteral("the list was not painted");
    return seconds;
}

namespace {

void listing(Suite &suite, int files)
{
    const QString directory = suite.cache.listingDirectory(files);
    QString problem;
    const auto ours = [&] { return timeListing(suite, files, problem); };
    const auto bare = [&] { return reference::timeSortedListing(directory, files, problem); };
    const Pair pair = measurePair(ours, bare);
    suite.report.add({Benchmark, QStringLiteral("%1 files").arg(files), double(files), Unit::Seconds, pair.ours,
                      pair.reference, QStringLiteral("readdir + std::sort"), files == 100000 ? 1.5 : 0.0,
                      problem.isEmpty() ? QStringLiteral("folderList set until fileList painted its first rows")
                                        : QStringLiteral("**") + problem + QStringLiteral("**")});
}

} // namespace

void runListingBenchmarks(Suite &suite)
{
    if (!suite.wants(Benchmark))
        return;
    for (const int files : suite.sizes(std::vector<int>{1000, 10000, 100000}))
        listing(suite, files);
}

} // namespace bench
