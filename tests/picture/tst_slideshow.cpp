// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "formats/picture.h"
#include "picture/slideshow.h"
#include "reliability/child.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/listing.h"
#include "support/panes.h"
#include "support/picturefolder.h"
#include "support/program.h"
#include "support/ticks.h"
#include "system/convert.h"
#include "system/dirlisting.h"
#include "system/error.h"
#include "system/timer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using Folder = testing::PictureFolder;

// The main window of a fresh program, with scripted outside services.
struct MainWindow : testing::Program {
    void openFolder(const QString &path) { testing::controls(form).folderList.setPath(path); }
};

// Both are timer intervals in milliseconds. Skip is the wait after a file that could not be shown,
// so that the next one follows at once. Unset is the wait when slideshowSeconds is zero or
// negative, and also the rest after a pass that showed nothing if the configured interval is too
// large to compute.
constexpr int Skip = 1;
constexpr int Unset = 4000;

// The offscreen screen: 800 x 800 pixels at 96 dots per inch, 15 twips a
// pixel. The main window maximised on it has a pane of 9800 x 11000 twips.
constexpr float TwipsPerPixel = 15;

// What the pane and the status line show after a step, and the interval
// armed: "<status> <width>x<height> <ms>", "hidden" for no picture.
QString whatIsShown(MainWindow &w)
{
    const QSize size = testing::controls(w.form).picture.picture().size();
    const QString shown = testing::controls(w.form).picture.isHidden()
                              ? QStringLiteral("hidden")
                              : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const QString status = testing::controls(w.form).statusText.text();
    return (status.isEmpty() ? QString() : status + QLatin1Char(' ')) + shown + QLatin1Char(' ') +
           QString::number(testing::controls(w.form).slideshowTimer.interval());
}

// The child, whose root is the fixture folder: the slideshow started at "/"
// and four of its steps, reported.
int slideshowAtRootInChild(const QStringList &)
{
    MainWindow w;
    w.openFolder(QStringLiteral("/"));
    if (!testing::toggleSlideshow(w.form))
        return 1;
    reliability::report(QStringLiteral("folder"), w.state.mainWindow.slideshowFolder);
    reliability::report(QStringLiteral("start"), whatIsShown(w));
    QStringList steps;
    for (int tick = 0; tick < 4; ++tick) {
        if (!testing::stepSlideshow(w.form))
            return 1;
        steps.append(whatIsShown(w));
    }
    reliability::report(QStringLiteral("steps"), steps.join(QLatin1Char('|')));
    reliability::report(QStringLiteral("running"), w.state.mainWindow.slideshowRunning);
    reliability::report(QStringLiteral("messages"), w.t.boxes.prompts().join(QLatin1Char('|')));
    return 0;
}

// Makes a copy of the files of `folder` this process's root, in a mount
// namespace of its own, with the system's folders the program needs to run
// bound into it; nullptr, or what failed. The new root is a file system made
// in that namespace alone, so that nothing of it is seen outside the child.
// Before any thread starts: a process of several threads cannot leave its
// mount namespace.
const char *enterRootOfItsOwn(const std::filesystem::path &folder)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return "unshare(CLONE_NEWNS)";
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "making the mounts private";
    const std::filesystem::path root = folder / "root";
    std::error_code error;
    std::filesystem::create_directory(root, error);
    if (error || ::mount("veskarin-test", root.c_str(), "tmpfs", 0, "size=4m") != 0)
        return "mounting the new root";
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && !std::filesystem::copy_file(entry.path(), root / entry.path().filename(), error))
            return "copying the files";
    }
    for (const char *system : {"usr", "lib", "lib64", "etc", "proc", "dev"}) {
        const std::filesystem::path from = std::filesystem::path("/") / system;
        if (!std::filesystem::exists(from))
            continue;
        if (!std::filesystem::create_directory(root / system, error) ||
            ::mount(from.c_str(), (root / system).c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return "binding a system folder";
    }
    if (::chdir(root.c_str()) != 0 || ::chroot(".") != 0 || ::chdir("/") != 0)
        return "chroot";
    return nullptr;
}

} // namespace

class SlideshowTest : public QObject {
    Q_OBJECT

    // What the pane shows after a step that took `name` from `folder`.
    static void expectShown(MainWindow &w, const Folder &folder, const QString &name, int interval)
    {
        const QSize size = folder.shownSize(name);
        QVERIFY2(!testing::controls(w.form).picture.isHidden(), qPrintable(name));
        QVERIFY(!testing::controls(w.form).picture.isStretched());
        QCOMPARE(testing::controls(w.form).picture.picture().size(), size);
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), float(size.width()) * TwipsPerPixel);
        QCOMPARE(testing::controls(w.form).picture.heightTwips(), float(size.height()) * TwipsPerPixel);
        QCOMPARE(testing::controls(w.form).picture.leftTwips(), 0.0f);
        QCOMPARE(testing::controls(w.form).picture.topTwips(), 0.0f);
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), interval);
    }

    static void expectPassedOver(MainWindow &w, const QString &name)
    {
        QVERIFY2(testing::controls(w.form).picture.isHidden(), qPrintable(name));
        QVERIFY(!testing::controls(w.form).picture.isStretched());
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Skip);
    }

    // The next `steps` ticks after the start take the names of `order` in
    // turn, starting over at its end.
    static void expectSteps(MainWindow &w, const Folder &folder, const QStringList &order, qsizetype steps)
    {
        for (qsizetype step = 1; step <= steps; ++step) {
            const QString &name = order[step % order.size()];
            QVERIFY(testing::stepSlideshow(w.form));
            QCOMPARE(testing::controls(w.form).statusText.text(), name);
            if (folder.isPicture(name))
                expectShown(w, folder, name, Unset);
            else
                expectPassedOver(w, name);
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    void directoryEndsInOneSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("folder") << QStringLiteral("/home/pat") << QStringLiteral("/home/pat/");
        QTest::newRow("folder with its separator") << QStringLiteral("/home/pat/") << QStringLiteral("/home/pat/");
        QTest::newRow("blanks and Chinese kept")
            << QStringLiteral("/tmp/我的 图片") << QStringLiteral("/tmp/我的 图片/");
    }
    void directoryEndsInOneSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(picture::slideshowDirectory(path), folder);
    }

    void intervalFromSeconds_data()
    {
        QTest::addColumn<int>("slideshowSeconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("not set") << 0 << 4000;
        QTest::newRow("negative means not set") << -7 << 4000;
        QTest::newRow("one second") << 1 << 1000;
        QTest::newRow("five seconds") << 5 << 5000;
        QTest::newRow("dialog's largest") << 65 << 65000;
        // 2147483 * 1000 = 2147483000 still lies below the largest signed 32-bit number,
        // 2147483647.
        QTest::newRow("largest that fits 32 bits") << 2147483 << 2147483000;
    }
    void intervalFromSeconds()
    {
        QFETCH(int, slideshowSeconds);
        QFETCH(int, milliseconds);
        QCOMPARE(picture::slideInterval(slideshowSeconds), milliseconds);
    }

    void intervalBeyond32BitsIsAFailure()
    {
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)picture::slideInterval(2147484));
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)picture::slideInterval(std::numeric_limits<std::int32_t>::max()));
    }

    void walksEveryFileInListingOrderAndWrapsAround()
    {
        Folder folder;
        folder.picture(QStringLiteral("a.bmp"), QSize(40, 30));
        folder.text(QStringLiteral("b.txt"));
        folder.picture(QStringLiteral("c.bmp"), QSize(24, 50));
        folder.subfolder(QStringLiteral("d.bmp"));
        folder.picture(QStringLiteral(".hidden.bmp"), QSize(10, 10));
        const QStringList order = folder.listingOrder();
        QCOMPARE(QSet<QString>(order.begin(), order.end()),
                 (QSet<QString>{QStringLiteral("a.bmp"), QStringLiteral("b.txt"), QStringLiteral("c.bmp")}));

        MainWindow w;
        w.openFolder(folder.path());
        testing::controls(w.form).statusText.setText(QStringLiteral("readme.txt  共有 12个字节"));
        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(w.state.mainWindow.slideshowRunning, true);
        QCOMPARE(testing::controls(w.form).slideshowSwitch.text(), picture::SlideshowStopCaption);
        QCOMPARE(w.state.mainWindow.slideshowFolder, testing::controls(w.form).folderList.path() + QLatin1Char('/'));
        // Starting does not name the first file.
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("readme.txt  共有 12个字节"));
        if (folder.isPicture(order[0]))
            expectShown(w, folder, order[0], Unset);
        else
            expectPassedOver(w, order[0]);
        if (QTest::currentTestFailed())
            return;

        // Twice round: every file in turn, the listing starting over at its end.
        expectSteps(w, folder, order, 2 * order.size());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // The pictures come in the order the file list shows the names, not in
    // the file system's: every ordinary file, whatever the list's pattern.
    void stepsGoInTheFileListsOrder()
    {
        Folder folder;
        int side = 10;
        for (const char *name : {"p07.bmp", "P17.bmp", "p00.bmp", "p16.bmp", "P03.bmp"}) {
            folder.picture(QString::fromLatin1(name), QSize(side, side + 1));
            ++side;
        }
        folder.text(QStringLiteral("notes.txt"));
        const QStringList sorted{"notes.txt", "p00.bmp", "P03.bmp", "p07.bmp", "p16.bmp", "P17.bmp"};

        MainWindow w;
        w.openFolder(folder.path());
        QStringList listed;
        for (int row = 0; row < testing::controls(w.form).fileList.count(); ++row)
            listed.append(testing::controls(w.form).fileList.itemText(row));
        QCOMPARE(listed, sorted);
        testing::controls(w.form).fileList.setPattern(QStringLiteral("*.txt"));
        QCOMPARE(testing::controls(w.form).fileList.count(), 1);

        QVERIFY(testing::toggleSlideshow(w.form));
        expectPassedOver(w, sorted[0]);
        if (QTest::currentTestFailed())
            return;
        expectSteps(w, folder, sorted, sorted.size() + 1);
    }

    // A pass shows the folder as it was at the pass's start: a picture added
    // meanwhile comes in the next pass, one removed is passed over.
    void filesAddedOrRemovedDuringAPassCountFromTheNextPass()
    {
        Folder folder;
        folder.picture(QStringLiteral("a.bmp"), QSize(11, 11));
        folder.picture(QStringLiteral("c.bmp"), QSize(13, 13));
        folder.picture(QStringLiteral("e.bmp"), QSize(15, 15));
        MainWindow w;
        w.openFolder(folder.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        expectShown(w, folder, QStringLiteral("a.bmp"), Unset);
        folder.picture(QStringLiteral("b.bmp"), QSize(12, 12));
        QVERIFY(QFile::remove(folder.file(QStringLiteral("e.bmp"))));

        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("c.bmp"));
        expectShown(w, folder, QStringLiteral("c.bmp"), Unset);
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("e.bmp"));
        expectPassedOver(w, QStringLiteral("e.bmp"));
        for (const char *name : {"a.bmp", "b.bmp", "c.bmp", "a.bmp"}) {
            QVERIFY(testing::stepSlideshow(w.form));
            QCOMPARE(testing::controls(w.form).statusText.text(), QString::fromLatin1(name));
            expectShown(w, folder, QString::fromLatin1(name), Unset);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    void singlePictureIsShownAgainAtEveryStep()
    {
        Folder folder;
        folder.picture(QStringLiteral("only.bmp"), QSize(33, 22));
        MainWindow w;
        w.openFolder(folder.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        for (int step = 0; step < 3; ++step) {
            testing::controls(w.form).picture.setPicture(QImage());
            QVERIFY(testing::stepSlideshow(w.form));
            QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("only.bmp"));
            expectShown(w, folder, QStringLiteral("only.bmp"), Unset);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void emptyDirectoryKeepsThePictureAndFailsEveryTick()
    {
        Folder shown;
        shown.picture(QStringLiteral("kept.bmp"), QSize(60, 45));
        Folder empty;
        empty.subfolder(QStringLiteral("sub"));
        empty.picture(QStringLiteral(".dotfile.bmp"), QSize(5, 5));

        MainWindow w;
        testing::showPictureFile(w.form.picturePane(), shown.file(QStringLiteral("kept.bmp")));
        testing::controls(w.form).statusText.setText(QStringLiteral("kept.bmp"));
        w.openFolder(empty.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        // Nothing to load: the current picture is laid out and shown again.
        QCOMPARE(testing::controls(w.form).slideshowSwitch.text(), picture::SlideshowStopCaption);
        expectShown(w, shown, QStringLiteral("kept.bmp"), Unset);
        if (QTest::currentTestFailed())
            return;

        // Each failing tick ends a pass that found nothing: the next waits.
        for (int tick = 0; tick < 3; ++tick) {
            QVERIFY(testing::stepSlideshow(w.form));
            QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
            QCOMPARE(testing::controls(w.form).picture.picture().size(), QSize(60, 45));
            QVERIFY(!testing::controls(w.form).picture.isHidden());
            QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("kept.bmp"));
        }
        QCOMPARE(w.state.mainWindow.slideshowRunning, true);
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // The root directory, "/", is a folder like any other but for its single
    // separator. The slideshow runs in a child whose root holds a copy of a
    // folder of the test's own, two pictures and a text, beside the system's
    // folders.
    void rootDirectoryHasASingleSeparator()
    {
        if (::geteuid() != 0)
            QSKIP("a root of the test's own needs the superuser");
        Folder folder;
        folder.picture(QStringLiteral("a.bmp"), QSize(30, 20));
        folder.picture(QStringLiteral("b.bmp"), QSize(40, 20));
        folder.text(QStringLiteral("notes.txt"));
        const reliability::ChildRun run = reliability::runChild(QStringLiteral("slideshow-at-root"), {folder.path()});
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QCOMPARE(run.fact(QStringLiteral("folder")), QStringLiteral("/"));
        QCOMPARE(run.fact(QStringLiteral("start")), QStringLiteral("30x20 4000"));
        QCOMPARE(run.fact(QStringLiteral("steps")),
                 QStringLiteral("b.bmp 40x20 4000|notes.txt hidden 1|a.bmp 30x20 4000|b.bmp 40x20 4000"));
        QCOMPARE(run.fact(QStringLiteral("running")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("messages")), QString());
    }

    // Stopped, the slideshow leaves the timer at rest, also when it was
    // passing over a file at 1 ms: no tick comes any more.
    void stoppingDuringASkipStopsTheTimer()
    {
        Folder folder;
        folder.text(QStringLiteral("notes.txt"));
        folder.text(QStringLiteral("more.txt"));
        const QString first = folder.listingOrder().value(0);
        MainWindow w;
        w.openFolder(folder.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        // The first file is no picture: the start itself fails and keeps running.
        QCOMPARE(w.state.mainWindow.slideshowRunning, true);
        expectPassedOver(w, first);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(w.state.mainWindow.slideshowRunning, false);
        QCOMPARE(testing::controls(w.form).slideshowSwitch.text(), picture::SlideshowStartCaption);
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), 0);
        QVERIFY(!testing::controls(w.form).slideshowTimer.isRunning());
        QSignalSpy ticks(&testing::controls(w.form).slideshowTimer, &sys::Timer::timeout);
        // A timer still passing over files at 1 ms would tick in this time.
        QVERIFY(testing::letTicksPass(10));
        QCOMPARE(ticks.count(), 0);
        testing::controls(w.form).statusText.setText(QStringLiteral("unchanged"));
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("unchanged"));
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), 0);
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // In a folder without a picture every file is passed over at 1 ms, and
    // the pass that found none waits the interval before the next begins.
    void aPassWithoutPicturesWaitsTheInterval_data()
    {
        QTest::addColumn<int>("slideshowSeconds");
        QTest::addColumn<int>("rest");
        QTest::newRow("interval not set") << 0 << 4000;
        QTest::newRow("five seconds") << 5 << 5000;
        QTest::newRow("interval beyond 32 bits: as when not set") << 2147484 << 4000;
    }
    void aPassWithoutPicturesWaitsTheInterval()
    {
        QFETCH(int, slideshowSeconds);
        QFETCH(int, rest);
        Folder folder;
        folder.text(QStringLiteral("a.txt"));
        folder.text(QStringLiteral("b.txt"));
        folder.text(QStringLiteral("c.txt"));
        const QStringList order = folder.listingOrder();
        MainWindow w;
        w.state.settings.slideshowSeconds = slideshowSeconds;
        w.openFolder(folder.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Skip);
        const QList<int> pass{Skip, rest, Skip, Skip, rest, Skip, Skip, rest};
        for (qsizetype step = 1; step <= pass.size(); ++step) {
            QVERIFY(testing::stepSlideshow(w.form));
            QCOMPARE(testing::controls(w.form).statusText.text(), order[step % 3]);
            QVERIFY(testing::controls(w.form).picture.isHidden());
            QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), pass[step - 1]);
        }
        QCOMPARE(w.state.mainWindow.slideshowRunning, true);
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // With the real timer: a pass over three files that are no pictures is
    // two ticks after the start, and then the folder is left alone.
    void aFolderWithoutPicturesIsNotReadAgainAndAgain()
    {
        Folder folder;
        folder.text(QStringLiteral("a.txt"));
        folder.text(QStringLiteral("b.txt"));
        folder.text(QStringLiteral("c.txt"));
        MainWindow w;
        w.openFolder(folder.path());
        QSignalSpy ticks(&testing::controls(w.form).slideshowTimer, &sys::Timer::timeout);
        QVERIFY(testing::toggleSlideshow(w.form));
        QTRY_COMPARE(ticks.count(), 2);
        // Far less than the rest of 4 s, far more than steps at 1 ms would need.
        QVERIFY(testing::letTicksPass(30));
        QCOMPARE(ticks.count(), 2);
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
    }

    void twoClicksStartAndStopKeepingThePicture()
    {
        Folder folder;
        folder.picture(QStringLiteral("p.bmp"), QSize(20, 20));
        MainWindow w;
        w.openFolder(folder.path());
        w.state.settings.slideshowSeconds = 7;
        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).slideshowSwitch.text(), picture::SlideshowStopCaption);
        QCOMPARE(testing::controls(w.form).slideshowSwitch.accessibleName(), picture::SlideshowStopCaption);
        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(w.state.mainWindow.slideshowRunning, false);
        QCOMPARE(testing::controls(w.form).slideshowSwitch.text(), picture::SlideshowStartCaption);
        QCOMPARE(testing::controls(w.form).slideshowSwitch.accessibleName(), picture::SlideshowStartCaption);
        expectShown(w, folder, QStringLiteral("p.bmp"), 0);
        if (QTest::currentTestFailed())
            return;
        testing::controls(w.form).picture.setPicture(QImage());
        QVERIFY(testing::stepSlideshow(w.form));
        QVERIFY(testing::controls(w.form).picture.picture().isNull());
    }

    void intervalIsReadAnewAtEveryStep_data()
    {
        QTest::addColumn<int>("atStart");
        QTest::addColumn<int>("startInterval");
        QTest::addColumn<int>("atStep");
        QTest::addColumn<int>("stepInterval");
        QTest::newRow("not set, then 5") << 0 << 4000 << 5 << 5000;
        QTest::newRow("5, then not set") << 5 << 5000 << 0 << 4000;
        QTest::newRow("1, then 65") << 1 << 1000 << 65 << 65000;
        QTest::newRow("negative means not set") << -3 << 4000 << 2 << 2000;
    }
    void intervalIsReadAnewAtEveryStep()
    {
        QFETCH(int, atStart);
        QFETCH(int, startInterval);
        QFETCH(int, atStep);
        QFETCH(int, stepInterval);
        Folder folder;
        folder.picture(QStringLiteral("p.bmp"), QSize(20, 20));
        MainWindow w;
        w.openFolder(folder.path());
        w.state.settings.slideshowSeconds = atStart;
        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), startInterval);
        w.state.settings.slideshowSeconds = atStep;
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), stepInterval);
        QVERIFY(!testing::controls(w.form).picture.isHidden());
    }

    void overflowingIntervalFailsAfterShowingOnStartButBeforeOnAStep()
    {
        Folder folder;
        folder.picture(QStringLiteral("p.bmp"), QSize(20, 20));
        MainWindow w;
        w.openFolder(folder.path());
        w.state.settings.slideshowSeconds = 2147484;
        // Starting sets the interval last: the picture is already shown.
        QVERIFY(testing::toggleSlideshow(w.form));
        QVERIFY(!testing::controls(w.form).picture.isHidden());
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Skip);
        // A step sets it before laying out: the picture stays hidden, and
        // this pass, having shown none, waits as long as an unset interval.
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("p.bmp"));
        QCOMPARE(testing::controls(w.form).picture.picture().size(), QSize(20, 20));
        QVERIFY(testing::controls(w.form).picture.isHidden());
        QVERIFY(!testing::controls(w.form).picture.isStretched());
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    void fitLargePicturesIsReadAnewAtEveryStep()
    {
        MainWindow w;
        Folder folder;
        // Twice the pane's 9800 twips wide and 1.5 times its 11000 tall.
        folder.picture(QStringLiteral("large.bmp"), QSize(1306, 1100));
        w.openFolder(folder.path());

        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), 19590.0f);
        QVERIFY(!testing::controls(w.form).picture.isStretched());
        QVERIFY(!testing::controls(w.form).horizontalBar.isHidden());
        QVERIFY(!testing::controls(w.form).verticalBar.isHidden());

        w.state.settings.fitLargePictures = true;
        QVERIFY(testing::stepSlideshow(w.form));
        // The width limits: 19590 x 16500 twips fitted to 9800 wide.
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), 9800.0f);
        QCOMPARE(qRound(testing::controls(w.form).picture.heightTwips()), 8254);
        QVERIFY(testing::controls(w.form).picture.isStretched());
        QVERIFY(!testing::controls(w.form).picture.isHidden());
        QVERIFY(testing::controls(w.form).horizontalBar.isHidden());
        QVERIFY(testing::controls(w.form).verticalBar.isHidden());

        w.state.settings.fitLargePictures = false;
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), 19590.0f);
        QCOMPARE(testing::controls(w.form).picture.heightTwips(), 16500.0f);
        QVERIFY(!testing::controls(w.form).picture.isStretched());
        QVERIFY(!testing::controls(w.form).horizontalBar.isHidden());
    }

    void changingDirectoryWhileRunningWaitsForTheNextStart()
    {
        Folder first;
        first.picture(QStringLiteral("first.bmp"), QSize(11, 11));
        Folder second;
        second.picture(QStringLiteral("second.bmp"), QSize(22, 22));
        MainWindow w;
        w.openFolder(first.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        const QString folder = w.state.mainWindow.slideshowFolder;
        w.openFolder(second.path());
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(w.state.mainWindow.slideshowFolder, folder);
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("first.bmp"));
        expectShown(w, first, QStringLiteral("first.bmp"), Unset);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(testing::toggleSlideshow(w.form));
        QVERIFY(testing::toggleSlideshow(w.form));
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("second.bmp"));
        expectShown(w, second, QStringLiteral("second.bmp"), Unset);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[2], "slideshow-at-root") == 0) {
        if (const char *failed = enterRootOfItsOwn(argv[3])) {
            std::fprintf(stderr, "a root of its own: %s failed: %s\n", failed, std::strerror(errno));
            return 5;
        }
    }
    SlideshowTest tests;
    return reliability::runTestsOrChild(argc, argv, tests,
                                        {{QStringLiteral("slideshow-at-root"), slideshowAtRootInChild}});
}

#include "tst_slideshow.moc"
