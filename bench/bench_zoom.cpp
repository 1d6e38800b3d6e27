// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureclick.h"
#include "references.h"
#include "suite.h"
#include "support/controls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThreadPool>

namespace bench {

namespace {

const QString ZoomBenchmarkOn = QStringLiteral("Zoom a JPEG a step, fitting on");
const QString ZoomBenchmarkOff = QStringLiteral("Zoom a JPEG a step, fitting off");

// One + on the focused pane, timed until the pane has painted the zoomed
// view. The picture is opened again before each run (not timed), so that
// every step starts from the designed view; a whole decode the step started
// in the background (after its paint) is waited for outside the timing, so
// that it does not run beside the next measurement.
class ZoomStep {
public:
    ZoomStep(Program &program, const QString &path) : program_(program), click_(program, path) {}

    double zoomAndPaint(bool fit)
    {
        QThreadPool::globalInstance()->waitForDone();
        settle();
        click_.openAndPaint(fit);
        app::MainWindow &form = program_.mainWindow();
        testing::controls(form).pane.setFocus();
        const double before = testing::controls(form).picture.widthTwips();
        const double start = now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        QCoreApplication::sendEvent(&testing::controls(form).pane, &press);
        testing::controls(form).pane.repaint();
        const double took = now() - start;
        if (!(testing::controls(form).picture.widthTwips() > before) ||
            !testing::controls(form).picture.hasViewPainter())
            problem_ = QStringLiteral("the step did not zoom");
        settle();
        QThreadPool::globalInstance()->waitForDone();
        settle();
        return took;
    }
    [[nodiscard]] QString note() const
    {
        QString note = QStringLiteral("+ until painted; via ") + click_.route();
        if (!problem_.isEmpty())
            note += QStringLiteral("; **") + problem_ + QStringLiteral("**");
        if (!click_.problem().isEmpty())
            note += QStringLiteral("; **") + click_.problem() + QStringLiteral("**");
        return note;
    }

private:
    Program &program_;
    PictureClick click_;
    QString problem_;
};

void zoomJpeg(Suite &suite, const PictureSize &size, bool fit)
{
    const QString path = suite.cache.jpeg(size.width, size.height);
    ZoomStep step(suite.program, path);
    std::vector<unsigned char> buffer;
    const Pair pair = measurePair([&] { return step.zoomAndPaint(fit); },
                                  [&] {
                                      const double start = now();
                                      (void)reference::decodeJpeg(path, &buffer);
                                      return now() - start;
                                  });
    const bool named = size.width == 6000;
    suite.report.add({fit ? ZoomBenchmarkOn : ZoomBenchmarkOff, size.label, size.pixels(), Unit::Seconds, pair.ours,
                      pair.reference, QStringLiteral("tjDecompress2 full decode"), named ? 0.1 : 0.0, step.note()});
}

} // namespace

void runZoomBenchmarks(Suite &suite)
{
    for (const bool fit : {true, false})
        if (suite.wants(fit ? ZoomBenchmarkOn : ZoomBenchmarkOff))
            for (const PictureSize &size : suite.sizes(jpegSizes()))
                zoomJpeg(suite, size, fit);
}

} // namespace bench
