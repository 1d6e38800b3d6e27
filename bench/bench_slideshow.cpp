// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/prefetch.h"
#include "references.h"
#include "suite.h"
#include "support/controls.h"
#include "system/convert.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace bench {

namespace {

constexpr double StepLimitPerSecond = 1000.0; // one step per millisecond, the 1 ms re-arm

// The slideshow running over one directory, started and stopped by its switch.
class RunningSlideshow {
public:
    RunningSlideshow(Program &program, const QString &directory, bool fit) : program_(program)
    {
        program_.context().state.settings.fitLargePictures = fit ? true : false;
        testing::controls(program_.mainWindow()).folderList.setPath(directory);
        settle();
        if (program_.context().state.mainWindow.slideshowRunning)
            program_.mainWindow().toggleSlideshow();
        program_.mainWindow().toggleSlideshow();
        waitForDecodes(program_.mainWindow());
        if (!program_.context().state.mainWindow.slideshowRunning)
            throw std::runtime_error("the slideshow did not start");
    }
    ~RunningSlideshow()
    {
        if (program_.context().state.mainWindow.slideshowRunning)
            program_.mainWindow().toggleSlideshow();
        settle();
    }
    RunningSlideshow(const RunningSlideshow &) = delete;
    RunningSlideshow &operator=(const RunningSlideshow &) = delete;

private:
    Program &program_;
};

// Lets the event loop run as the slideshow's interval does, until the next
// picture has been prepared or the interval is over. In the program a picture
// is shown for seconds, and the next one is decoded on a worker thread in that
// time; ticking again at once would measure a step that no user ever sees.
// Waiting after each step also keeps the worker idle while the reference runs.
void runIntervalUntilPrepared(app::MainWindow &form)
{
    settle();
    const picture::SlidePrefetch *prefetch = &testing::WindowControls::slidePrefetch(form);
    QElapsedTimer interval;
    interval.start();
    while (!prefetch->ready() && interval.elapsed() < testing::controls(form).slideshowTimer.interval()) {
        QThread::usleep(200);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    settle();
}

Stats fixedReference(double value)
{
    return {value, value, value, 1};
}

// Steps per second of the handler alone, called back to back over one full
// pass of the directory, each until its file came back from the worker: what
// a step costs, apart from the timer.
double handlerRate(Program &program, int files)
{
    app::MainWindow &form = program.mainWindow();
    const double start = now();
    for (int i = 0; i < files; ++i) {
        form.showNextSlide();
        waitForDecodes(form);
    }
    const double seconds = now() - start;
    if (testing::controls(form).slideshowTimer.interval() != 1)
        throw std::runtime_error("a step over a non-picture did not re-arm at 1 ms");
    return files / seconds;
}

// Steps per second as the program takes them: the timer re-armed at 1 ms by
// each failing step, the event loop running, from the start of a pass until
// the window or the pass is over (a pass that found no picture ends by
// arming the slideshow's interval, and the show rests).
double timerRate(Program &program, double window)
{
    app::MainWindow &form = program.mainWindow();
    form.toggleSlideshow();
    form.toggleSlideshow();
    // Timed from the first tick to the last, which a pass of 100 files
    // makes a window of a tenth of a second.
    int ticks = 0;
    double first = 0, last = 0;
    QEventLoop loop;
    const auto counting = QObject::connect(&testing::controls(form).slideshowTimer, &sys::Timer::timeout, [&] {
        last = now();
        if (ticks++ == 0)
            first = last;
        if (testing::controls(form).slideshowTimer.interval() != 1)
            loop.quit();
    });
    QTimer::singleShot(int(window * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    if (ticks < 2)
        throw std::runtime_error("the slideshow did not step over the non-pictures");
    return (ticks - 1) / (last - first);
}

Stats repeatRate(int runs, const std::function<double()> &rate)
{
    (void)rate();
    std::vector<double> rates;
    for (int i = 0; i < runs; ++i)
        rates.push_back(rate());
    return summarize(rates);
}

const QString LimitName = QStringLiteral("1 step/ms limit");
const QString HandlerBenchmark = QStringLiteral("Slideshow over non-pictures, handler alone");
const QString TimerBenchmark = QStringLiteral("Slideshow over non-pictures, timer-driven");

void nonPicturesHandler(Suite &suite, const QString &directory, int files, const QString &label)
{
    const RunningSlideshow running(suite.program, directory, false);
    const Stats rate = repeatRate(5, [&] { return handlerRate(suite.program, files); });
    suite.report.add({HandlerBenchmark, label, double(files), Unit::PerSecond, rate, fixedReference(StepLimitPerSecond),
                      LimitName, 0.0, QStringLiteral("showNextSlide called back to back, one full pass")});
}

void nonPicturesTimer(Suite &suite, int files)
{
    const RunningSlideshow running(suite.program, suite.cache.nonPictureDirectory(files), false);
    const Stats rate = repeatRate(3, [&] { return timerRate(suite.program, 1.0); });
    suite.report.add({TimerBenchmark, QStringLiteral("%1 files").arg(files), double(files), Unit::PerSecond, rate,
                      fixedReference(StepLimitPerSecond), LimitName, 0.9,
                      QStringLiteral("event loop, one pass or 1 s")});
}

void pictureStep(Suite &suite, const PictureSize &picture, bool fit)
{
    const QString benchmark = fit ? QStringLiteral("Slideshow step to a JPEG, fitting on")
                                  : QStringLiteral("Slideshow step to a JPEG, fitting off");
    if (!suite.wants(benchmark))
        return;
    const QString directory = suite.cache.pictureDirectory(picture.width, picture.height);
    const QString source = suite.cache.jpeg(picture.width, picture.height);
    Program &program = suite.program;
    app::MainWindow &form = program.mainWindow();
    const RunningSlideshow running(program, directory, fit);
    PaintCounter *paints = new PaintCounter(testing::controls(form).picture);
    QString problem;
    runIntervalUntilPrepared(form);
    const auto step = [&] {
        const int before = paints->count();
        const double start = now();
        form.showNextSlide();
        waitForDecodes(form);
        testing::controls(form).pane.repaint();
        const double seconds = now() - start;
        runIntervalUntilPrepared(form);
        if (testing::controls(form).slideshowTimer.interval() == 1)
            problem = QStringLiteral("a step failed");
        else if (paints->count() == before)
            problem = QStringLiteral("the picture was not painted");
        return seconds;
    };
    std::vector<unsigned char> buffer;
    const Pair pair = measurePair(step, [&] {
        const double start = now();
        (void)reference::decodeJpeg(source, &buffer);
        return now() - start;
    });
    delete paints;
    suite.report.add({benchmark, picture.label, picture.pixels(), Unit::Seconds, pair.ours, pair.reference,
                      QStringLiteral("tjDecompress2 full decode"), picture.width == 6000 ? 0.2 : 0.0,
                      problem.isEmpty() ? QStringLiteral("tick until painted")
                                        : QStringLiteral("**") + problem + QStringLiteral("**")});
}

} // namespace

void runSlideshowBenchmarks(Suite &suite)
{
    const std::vector<int> counts = suite.sizes(std::vector<int>{100, 1000, 10000});
    if (suite.wants(HandlerBenchmark)) {
        for (const int files : counts)
            nonPicturesHandler(suite, suite.cache.nonPictureDirectory(files), files,
                               QStringLiteral("%1 files").arg(files));
        // A pass sorts its folder once: a large folder in shuffled order costs
        // its steps no more than a small one.
        if (!suite.quick)
            nonPicturesHandler(suite, suite.cache.listingDirectory(100000), 100000,
                               QStringLiteral("100000 empty files, shuffled"));
    }
    if (suite.wants(TimerBenchmark))
        for (const int files : counts)
            nonPicturesTimer(suite, files);
    for (const bool fit : {false, true})
        for (const PictureSize &size : suite.sizes(jpegSizes()))
            pictureStep(suite, size, fit);
}

} // namespace bench
