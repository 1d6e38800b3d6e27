// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The slideshow driven at full speed for 20 000 steps over a folder of
// pictures, text and bad files: every step as the listing says, no crash,
// and nothing piling up.

#include "reliability/fixtures.h"
#include "reliability/longrun.h"
#include "support/panes.h"
#include "support/program.h"

#include "formats/picture.h"
#include "support/controls.h"
#include "system/convert.h"
#include "system/dirlisting.h"
#include "system/folderprobe.h"

#include <QTemporaryDir>
#include <QTest>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

// With the 12 entries of mixedFolder, 20 000 steps make 1 666 full rounds and 8 steps more.
constexpr int Steps = 20000;
constexpr int WarmUpSteps = 1000;
// Samples fall at steps 2000, 3000 and so on to 20 000, 19 in all; step 1000 only ends the
// warm-up.
constexpr int SampleEvery = 1000;

struct Entry {
    QString name;
    QByteArray bytes;
    // A default QSize is -1 by -1 and so invalid, which is what {} gives in the table below.
    QSize shown; // invalid: the step fails
};

QList<Entry> mixedFolder()
{
    const QByteArray jpeg = testing::encodePicture(testing::busyPicture(320, 240), "JPEG");
    // Half a JPEG must still show at its full 320 by 240, while a PNG cut to 500 bytes must fail.
    // The two oversized PNGs, one of 30000 by 30000 or 900 million pixels, must fail as well.
    return {
        {QStringLiteral("photo.jpg"), jpeg, {320, 240}},
        {QStringLiteral("drawing.png"), testing::encodePicture(testing::busyPicture(200, 150), "PNG"), {200, 150}},
        {QStringLiteral("scan.bmp"), testing::encodePicture(testing::busyPicture(64, 48), "BMP"), {64, 48}},
        {QStringLiteral("icon.ico"), testing::encodePicture(testing::busyPicture(32, 32), "ICO"), {32, 32}},
        {QStringLiteral("wide.png"), testing::encodePicture(testing::busyPicture(3000, 20), "PNG"), {3000, 20}},
        {QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2), {320, 240}},
        {QStringLiteral("notes.txt"), QByteArray("一些文字\nsome text\n"), {}},
        {QStringLiteral("empty.jpg"), QByteArray(), {}},
        {QStringLiteral("noise.png"), noise(3000, 3), {}},
        {QStringLiteral("declares-huge.png"), pngDeclaring(100000, 100000), {}},
        {QStringLiteral("bomb.png"), plainPng(30000, 30000), {}},
        {QStringLiteral("cut.png"), testing::encodePicture(testing::busyPicture(200, 150), "PNG").left(500), {}},
    };
}

} // namespace

class LongSlideshowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the test slot, so the limits are set before any picture is
    // opened.
    void initTestCase() { formats::configurePictureLimits(); }

    void twentyThousandSteps()
    {
        QTemporaryDir dir;
        QMap<QString, QSize> shown;
        for (const Entry &entry : mixedFolder()) {
            QVERIFY(writeFile(dir.filePath(entry.name), entry.bytes));
            shown.insert(entry.name, entry.shown);
        }
        // The expected order comes from walking the folder with DirListing, not from the order of
        // the table; an empty name ends the walk.
        QStringList order;
        sys::FolderProbe probe;
        sys::DirListing listing;
        for (QString name = listing.first(dir.path() + QStringLiteral("/*.*"), probe); !name.isEmpty();
             name = listing.next())
            order.append(name);
        // A file the listing left out or gave twice would shift every index below, so the counts
        // must agree first.
        QCOMPARE(order.size(), shown.size());

        Program program;
        QVERIFY(program.openFolder(dir.path()));
        QVERIFY(testing::toggleSlideshow(program.form));
        LongRun run;
        for (int step = 1; step <= Steps; ++step) {
            // Fitting changes now and then, so that both layouts run.
            program.state.settings.fitLargePictures = ((step / 500) % 2 == 1);
            QVERIFY(testing::stepSlideshow(program.form));
            // Step 1 expects order[1], so order[0] counts as shown before the loop; step 12 wraps
            // round to it.
            const QString name = order[step % order.size()];
            QCOMPARE(testing::controls(program.form).statusText.text(), name);
            const QSize expected = shown.value(name);
            QVERIFY2(!testing::controls(program.form).picture.isHidden() == expected.isValid(), qPrintable(name));
            // The size expected is the same whether fitting is on or off.
            if (expected.isValid())
                QCOMPARE(testing::controls(program.form).picture.pictureSize(), expected);
            // Events posted by a step are delivered here, before anything is sampled, so that they
            // don't add up from step to step.
            QCoreApplication::sendPostedEvents();
            if (step == WarmUpSteps)
                run.warmedUp();
            // Fitting is off at each sample, as step / 500 is even at every multiple of 1000. The
            // entry on show still varies: 2000 % 12 is 8, 3000 % 12 is 0.
            if (step > WarmUpSteps && step % SampleEvery == 0)
                run.expectNothingPiledUp(step);
        }
        run.printMemory("slideshow");
        QCOMPARE(program.state.mainWindow.slideshowRunning, true);
        // Even the files that fail must not raise a message box during the run.
        QVERIFY(program.t.boxes.shown.isEmpty());
    }
};

QTEST_MAIN(LongSlideshowTest)

#include "tst_long_slideshow.moc"
