// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureclick.h"
#include "references.h"
#include "suite.h"
#include "support/controls.h"
#ifdef VESKARIN_BENCH_HAVE_TEXT
#include "textviewer.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace bench {

namespace {

constexpr double Mebibyte = 1024.0 * 1024.0;

// Lets whatever the program does after showing (work it put off, a decode in
// the background) happen before the peak is read.
void linger()
{
    QElapsedTimer waited;
    waited.start();
    // processEvents returns as soon as no event is waiting, so one call would miss work that ends
    // later; the loop keeps asking until 300 ms have passed.
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The printed line is what runMemoryChild reads with sscanf, so the two format strings must change
// together.
[[noreturn]] void reportAndExit(long baselineKb)
{
    std::printf("baseline=%ld peak=%ld\n", baselineKb, peakResidentKb());
    // _exit does not flush stdio, and output into a pipe is held in a buffer, so without this the
    // parent would read an empty string.
    std::fflush(stdout);
    // The shown picture or text is not torn down: the figure is all that is wanted.
    _exit(0);
}

// The pictures clicked one after the other, each until it is painted.
int pictureChild(const QStringList &paths, bool fit)
{
    Program program;
    testing::controls(program.mainWindow()).folderList.setPath(QFileInfo(paths.first()).absolutePath());
    settle();
    // Read after the folder is listed and settled, so the window and its file list belong to the
    // baseline and only the pictures count above it.
    const long baseline = peakResidentKb();
    for (const QString &path : paths) {
        PictureClick click(program, path, true);
        (void)click.openAndPaint(fit, false);
        linger();
        // Goes to stderr, which the parent forwards, because stdout is parsed.
        if (!click.problem().isEmpty())
            std::fprintf(stderr, "%s\n", click.problem().toUtf8().constData());
    }
    reportAndExit(baseline);
}

#ifdef VESKARIN_BENCH_HAVE_TEXT
int textChild(const QString &path)
{
    Program program;
    // Read before the viewer exists, so the viewer's own memory counts along with the text.
    const long baseline = peakResidentKb();
    TextViewer viewer(program);
    (void)viewer.openAndShow(path);
    // The peak counts the whole text, not the first screen alone.
    (void)viewer.waitUntilLoaded();
    linger();
    reportAndExit(baseline);
}
#endif

struct Peak {
    double aboveBaseline; // MiB
    double baseline;      // MiB
};

// Throws when the child fails or prints something else, so that a failed run never enters the
// statistics as a small figure.
Peak runMemoryChild(const Suite &suite, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(suite.selfPath, QStringList{QStringLiteral("--child")} + arguments);
    // False after five minutes, and also when the child could not be started at all.
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        throw std::runtime_error("the memory child failed: " + arguments.join(QLatin1Char(' ')).toStdString());
    const QString output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    long baseline = -1, peak = -1;
    if (std::sscanf(output.toUtf8().constData(), "baseline=%ld peak=%ld", &baseline, &peak) != 2)
        throw std::runtime_error("the memory child said: " + output.toStdString());
    // From KiB to MiB: baseline=51200 peak=153600 gives 100 above a baseline of 50.
    return {double(peak - baseline) / 1024.0, double(baseline) / 1024.0};
}

struct PeakStats {
    Stats above;
    double baseline;
};

// Every run is a process of its own. The figures above the baseline keep their full statistics; of
// the baselines the median is enough, as it only goes into the note.
PeakStats repeatChild(const Suite &suite, const QStringList &arguments, int runs)
{
    std::vector<double> above, baselines;
    for (int i = 0; i < runs; ++i) {
        const Peak peak = runMemoryChild(suite, arguments);
        above.push_back(peak.aboveBaseline);
        baselines.push_back(peak.baseline);
    }
    return {summarize(above), summarize(baselines).median};
}

// Dresses a computed size as the statistics of one run without spread, so that it fits where other
// benchmarks put a measured reference.
Stats fixed(double value)
{
    return {value, value, value, 1};
}

QString baselineNote(double baseline, const QString &more = QString())
{
    return QStringLiteral("peak VmHWM above the shown empty program (%1 MiB)").arg(baseline, 0, 'f', 0) + more;
}

void pictureMemory(Suite &suite, const PictureSize &size, bool fit)
{
    const QString path = suite.cache.jpeg(size.width, size.height);
    const PeakStats peak = repeatChild(
        suite, {QStringLiteral("memory-picture"), fit ? QStringLiteral("1") : QStringLiteral("0"), path}, 3);
    // 24 million pixels make 96,000,000 bytes, about 91.6 MiB; at the ratio 1.3 the peak may then
    // reach about 119 MiB.
    const double decoded = size.pixels() * 4 / Mebibyte;
    suite.report.add(
        {fit ? QStringLiteral("Memory, JPEG shown, fitting on") : QStringLiteral("Memory, JPEG shown, fitting off"),
         size.label, size.pixels(), Unit::Megabytes, peak.above, fixed(decoded),
         QStringLiteral("decoded picture (4 bytes a pixel)"), !fit && size.width == 6000 ? 1.3 : 0.0,
         baselineNote(peak.baseline)});
}

const QString ReplacedBenchmark = QStringLiteral("Memory, a JPEG shown replaced by another");

// One picture shown, then a click on another of the same size: the peak
// while the second is decoded, against one decoded picture.
void replacedPictureMemory(Suite &suite, const PictureSize &size)
{
    const QString first = suite.cache.jpeg(size.width, size.height);
    const QString second = suite.cache.jpegAgain(size.width, size.height);
    // Two paths after the fitting flag make pictureChild click both in one process, so the second
    // is decoded in a program that has already shown the first.
    const PeakStats peak =
        repeatChild(suite, {QStringLiteral("memory-picture"), QStringLiteral("0"), first, second}, 3);
    const double decoded = size.pixels() * 4 / Mebibyte;
    suite.report.add({ReplacedBenchmark, size.label, size.pixels(), Unit::Megabytes, peak.above, fixed(decoded),
                      QStringLiteral("one decoded picture (4 bytes a pixel)"), size.width == 6000 ? 1.3 : 0.0,
                      baselineNote(peak.baseline, QStringLiteral("; fitting off"))});
}

#ifdef VESKARIN_BENCH_HAVE_TEXT
void textMemory(Suite &suite, const TextSize &size, const QString &encoding)
{
    const QString path = suite.cache.textFile(size.bytes, encoding);
    const PeakStats peak = repeatChild(suite, {QStringLiteral("memory-text"), path}, 3);
    const double fileSize = double(QFileInfo(path).size()) / Mebibyte;
    // Two bytes for each UTF-16 unit: 100,000,000 bytes of plain ASCII are 95.4 MiB on disk and
    // 190.7 MiB decoded. This figure goes only into the note; the row's reference is the file's
    // size.
    const double decoded = double(reference::readAndDecode(path, encoding).size()) * 2 / Mebibyte;
    suite.report.add({QStringLiteral("Memory, text open, ") + encoding, size.label, double(size.bytes), Unit::Megabytes,
                      peak.above, fixed(fileSize), QStringLiteral("the file's size"),
                      size.bytes == 100000000 ? 3.0 : 0.0,
                      baselineNote(peak.baseline, QStringLiteral("; the decoded text is %1 MiB, %2× of it")
                                                      .arg(decoded, 0, 'f', 0)
                                                      .arg(peak.above.median / decoded, 0, 'f', 2))});
}
#endif

} // namespace

void runMemoryBenchmarks(Suite &suite)
{
    for (const bool fit : {false, true}) {
        if (suite.wants(fit ? QStringLiteral("Memory, JPEG shown, fitting on")
                            : QStringLiteral("Memory, JPEG shown, fitting off")))
            for (const PictureSize &size : suite.sizes(jpegSizes()))
                pictureMemory(suite, size, fit);
    }
    if (suite.wants(ReplacedBenchmark))
        for (const PictureSize &size : suite.sizes(jpegSizes()))
            replacedPictureMemory(suite, size);
#ifdef VESKARIN_BENCH_HAVE_TEXT
    for (const QString &encoding : {QStringLiteral("UTF-8"), QStringLiteral("GB18030")}) {
        if (suite.wants(QStringLiteral("Memory, text open, ") + encoding))
            for (const TextSize &size : suite.sizes(textSizes()))
                textMemory(suite, size, encoding);
    }
#endif
}

// Runs in the child process. value(0) gives an empty string for an empty list, so a call without
// arguments ends at the message below instead of reading past the end.
int runChild(const QStringList &arguments)
{
    const QString command = arguments.value(0);
    // The command, the fitting flag and at least one path; pictureChild relies on that path when
    // it calls first().
    if (command == QStringLiteral("memory-picture") && arguments.size() >= 3)
        return pictureChild(arguments.mid(2), arguments[1] == QStringLiteral("1"));
#ifdef VESKARIN_BENCH_HAVE_TEXT
    if (command == QStringLiteral("memory-text") && arguments.size() == 2)
        return textChild(arguments[1]);
#endif
    // Also reached by a known command with the wrong number of arguments, and by memory-text in a
    // build without the text viewer.
    std::fprintf(stderr, "unknown child command: %s\n", arguments.join(QLatin1Char(' ')).toUtf8().constData());
    return 2;
}

} // namespace bench
