// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The slideshow's next picture, decoded during the interval: what the step
// shows is still the file the listing gives and as it lies on disk at the
// tick, and work left in flight is dropped without harm.

#include "app/mainwindow.h"
#include "formats/picture.h"
#include "picture/prefetch.h"
#include "picture/slideshow.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/listing.h"
#include "support/panes.h"
#include "support/picturefolder.h"
#include "support/pictures.h"
#include "support/program.h"
#include "system/convert.h"
#include "system/dirlisting.h"
#include "system/error.h"
#include "system/folderprobe.h"
#include "system/timer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <tuple>

namespace {

constexpr int Skip = 1;
constexpr int Unset = 4000;

// The offscreen screen: 800 x 800 pixels at 96 dots per inch, 15 twips a
// pixel. The main window maximised on it has a pane of 9800 x 11000 twips,
// 653 x 733 pixels; this picture is larger both ways.
constexpr float TwipsPerPixel = 15;
const QSize LargerThanThePane(1306, 1100);

using Folder = testing::PictureFolder;

// The main window of a fresh program. Its timer is held silent while the
// test waits for the worker: the test ticks it by hand.
struct MainWindow : testing::Program {
    MainWindow() { testing::controls(form).slideshowTimer.blockSignals(true); }
    void start(const QString &folder)
    {
        testing::controls(form).folderList.setPath(folder);
        QVERIFY(testing::toggleSlideshow(form));
    }
    [[nodiscard]] const picture::SlidePrefetch &prefetch() const
    {
        return testing::WindowControls::slidePrefetch(form);
    }
};

bool waitUntilPrepared(const MainWindow &w)
{
    return QTest::qWaitFor([&] { return w.prefetch().ready(); });
}

// Waits until no worker of the program is busy any more.
void waitForWorkers()
{
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

class SlideshowPrefetchTest : public QObject {
    Q_OBJECT

    // What the pane shows after a step that took `name`, fitting off.
    static void expectStep(MainWindow &w, const Folder &folder, const QString &name)
    {
        QCOMPARE(testing::controls(w.form).statusText.text(), name);
        const QSize size = folder.shownSize(name);
        if (!size.isValid()) {
            QVERIFY2(testing::controls(w.form).picture.isHidden(), qPrintable(name));
            QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Skip);
            return;
        }
        QVERIFY2(!testing::controls(w.form).picture.isHidden(), qPrintable(name));
        QCOMPARE(testing::controls(w.form).picture.picture().size(), size);
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), float(size.width()) * TwipsPerPixel);
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
    }

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    // A failing step's 1 ms re-arm counts afresh from the moment it is set:
    // an expiry the loop has not delivered yet is forgotten with the old count.
    void settingTheIntervalForgetsAnExpiryNotYetDelivered_data()
    {
        QTest::addColumn<int>("interval");
        QTest::newRow("set again, to one second") << 1000;
        QTest::newRow("stopped") << 0;
    }
    void settingTheIntervalForgetsAnExpiryNotYetDelivered()
    {
        QFETCH(int, interval);
        sys::Timer timer;
        QSignalSpy ticks(&timer, &sys::Timer::timeout);
        timer.setInterval(1);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5) {
            // Busy: the millisecond is over, its tick not yet delivered.
        }
        timer.setInterval(interval);
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(timer.isRunning(), interval > 0);
        QCOMPARE(timer.interval(), interval);
    }

    void oneMillisecondSetAgainAtEachTickKeepsTicking()
    {
        sys::Timer timer;
        int ticks = 0;
        connect(&timer, &sys::Timer::timeout, this, [&] {
            ++ticks;
            timer.setInterval(ticks < 20 ? 1 : 0);
        });
        timer.setInterval(1);
        QTRY_COMPARE(ticks, 20);
        QVERIFY(!timer.isRunning());
        QCoreApplication::processEvents();
        QCOMPARE(ticks, 20);
    }

    void peekReadsAheadWithoutChangingWhatNextGives()
    {
        Folder folder;
        for (const char *name : {"a.bmp", "b.txt", "c.bmp", "d.png"})
            folder.text(QString::fromLatin1(name));
        const QStringList order = folder.listingOrder();
        QCOMPARE(order.size(), 4);

        sys::FolderProbe probe;
        sys::DirListing listing;
        QCOMPARE(listing.peek(), std::nullopt);
        QCOMPARE(listing.first(folder.path() + QStringLiteral("/*.*"), probe), order[0]);
        // Peeking twice reads one name ahead only.
        QCOMPARE(listing.peek(), order[1]);
        QCOMPARE(listing.peek(), order[1]);
        QCOMPARE(listing.next(), order[1]);
        QCOMPARE(listing.next(), order[2]);
        QCOMPARE(listing.peek(), order[3]);
        QCOMPARE(listing.next(), order[3]);
        // The end is read ahead as "", and next() still gives it once.
        QCOMPARE(listing.peek(), QString());
        QCOMPARE(listing.next(), QString());
        QCOMPARE(listing.peek(), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(sys::Error, listing.next());
        // A new start forgets what was read ahead of the old listing.
        QCOMPARE(listing.first(folder.path() + QStringLiteral("/*.*"), probe), order[0]);
        QCOMPARE(listing.peek(), order[1]);
        QCOMPARE(listing.first(folder.path() + QStringLiteral("/*.*"), probe), order[0]);
        QCOMPARE(listing.next(), order[1]);
    }

    // The worker's result is given only for the file and the decoding it was
    // asked for, once, and only while the file is unchanged: else the file
    // is decoded afresh (the decodes are counted by the decoder).
    void preparedPictureIsGivenOnlyForWhatWasAsked()
    {
        Folder folder;
        folder.picture(QStringLiteral("a.jpg"), QSize(80, 60), "JPEG");
        folder.text(QStringLiteral("b.txt"));
        const QString a = folder.file(QStringLiteral("a.jpg"));
        const QString b = folder.file(QStringLiteral("b.txt"));
        const picture::Decoding whole;
        const picture::Decoding fitted{true, QSize(20, 20)};
        const auto decodes = std::make_shared<std::atomic<int>>(0);
        picture::SlidePrefetch prefetch([decodes](const QString &path, const QSize &bounds) {
            ++*decodes;
            return formats::loadPictureWithin(path, bounds);
        });
        // The picture a request hands over, and how many decodes it took.
        const auto requested = [&](const QString &path, const picture::Decoding &decoding) {
            const int before = *decodes;
            std::optional<picture::PreparedPicture> given;
            prefetch.request(path, decoding, [&](const picture::PreparedPicture &prepared) { given = prepared; });
            if (!QTest::qWaitFor([&] { return given.has_value(); }))
                qFatal("no picture came");
            return std::pair{*given, *decodes - before};
        };

        prefetch.prepare(a, whole);
        QTRY_VERIFY(prefetch.ready());
        auto [taken, decoded] = requested(a, whole);
        QVERIFY(taken.isPicture);
        QCOMPARE(taken.picture.image.size(), QSize(80, 60));
        QCOMPARE(taken.picture.fullSize, QSize(80, 60));
        QCOMPARE(decoded, 0);
        QVERIFY(!prefetch.ready());
        QCOMPARE(requested(a, whole).second, 1);

        prefetch.prepare(a, fitted);
        QTRY_VERIFY(prefetch.ready());
        std::tie(taken, decoded) = requested(a, fitted);
        QVERIFY(taken.isPicture);
        QCOMPARE(taken.picture.fullSize, QSize(80, 60));
        QCOMPARE(taken.picture.image.size(), QSize(20, 15));
        QCOMPARE(decoded, 0);

        for (const auto &[path, decoding] : {std::pair{b, whole}, {a, fitted}}) {
            prefetch.prepare(a, whole);
            QTRY_VERIFY(prefetch.ready());
            QCOMPARE(requested(path, decoding).second, 1);
            QVERIFY(!prefetch.ready());
        }

        prefetch.prepare(b, whole);
        QTRY_VERIFY(prefetch.ready());
        std::tie(taken, decoded) = requested(b, whole);
        QVERIFY(!taken.isPicture);
        QCOMPARE(decoded, 0);

        // Touched without a change of its bytes is still a change.
        prefetch.prepare(a, whole);
        QTRY_VERIFY(prefetch.ready());
        QFile file(a);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        QCOMPARE(requested(a, whole).second, 1);
    }

    void preparedPictureIsShownAtTheNextTick_data()
    {
        QTest::addColumn<bool>("fitLargePictures");
        QTest::newRow("fitting off") << false;
        QTest::newRow("fitting on") << true;
    }
    void preparedPictureIsShownAtTheNextTick()
    {
        QFETCH(bool, fitLargePictures);
        MainWindow w;
        w.state.settings.fitLargePictures = fitLargePictures;
        const QSize large = LargerThanThePane;
        Folder folder;
        folder.picture(QStringLiteral("one.jpg"), large, "JPEG");
        folder.picture(QStringLiteral("two.png"), QSize(30, 20), "PNG");
        const QStringList order = folder.listingOrder();

        w.start(folder.path());
        for (int step = 1; step <= 4; ++step) {
            QVERIFY(waitUntilPrepared(w));
            QVERIFY(testing::stepSlideshow(w.form));
            const QString &name = order[step % 2];
            QCOMPARE(testing::controls(w.form).statusText.text(), name);
            QVERIFY(!testing::controls(w.form).picture.isHidden());
            QCOMPARE(testing::controls(w.form).picture.isStretched(), fitLargePictures);
            const QSize size = folder.shownSize(name);
            QCOMPARE(testing::controls(w.form).picture.pictureSize(), size);
            if (fitLargePictures && size == large) {
                QCOMPARE(testing::controls(w.form).picture.widthTwips(), 9800.0f);
                QVERIFY(testing::controls(w.form).horizontalBar.isHidden());
            } else {
                QCOMPARE(testing::controls(w.form).picture.widthTwips(), float(size.width()) * TwipsPerPixel);
            }
            // What the copy and the full-screen view take is the whole picture.
            QVERIFY(testing::decodeWhole(w.form.picturePane()));
            QCOMPARE(testing::controls(w.form).picture.picture().size(), size);
        }
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // A file changed between the worker's read and the tick: the step shows
    // the file as it is at the tick.
    void fileChangedBeforeTheTickIsShownAsItIsThen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fitLargePictures");
        QTest::addColumn<QSize>("shown");
        const QSize other(52, 17);
        for (const bool fitLargePictures : {false, true}) {
            const QString fit = QString::fromLatin1(fitLargePictures ? ", fitting on" : ", fitting off");
            QTest::newRow(qPrintable(QStringLiteral("rewritten with another picture") + fit))
                << "rewritten" << fitLargePictures << other;
            QTest::newRow(qPrintable(QStringLiteral("another picture renamed over it") + fit))
                << "renamed" << fitLargePictures << other;
            QTest::newRow(qPrintable(QStringLiteral("replaced by a text file") + fit))
                << "text" << fitLargePictures << QSize();
            QTest::newRow(qPrintable(QStringLiteral("deleted") + fit)) << "deleted" << fitLargePictures << QSize();
            QTest::newRow(qPrintable(QStringLiteral("text file rewritten with a picture") + fit))
                << "became picture" << fitLargePictures << other;
        }
    }
    void fileChangedBeforeTheTickIsShownAsItIsThen()
    {
        QFETCH(QString, change);
        QFETCH(bool, fitLargePictures);
        QFETCH(QSize, shown);
        Folder folder;
        folder.picture(QStringLiteral("p.bmp"), QSize(40, 30));
        folder.picture(QStringLiteral("q.bmp"), QSize(24, 50));
        const QString target = folder.listingOrder().at(1);
        if (change == QLatin1String("became picture"))
            folder.text(target);
        MainWindow w;
        w.state.settings.fitLargePictures = fitLargePictures;
        w.start(folder.path());
        QVERIFY(waitUntilPrepared(w));

        const QByteArray picture = testing::encodePicture(testing::filledPicture(52, 17, Qt::red), "PNG");
        if (change == QLatin1String("rewritten") || change == QLatin1String("became picture")) {
            folder.put(target, picture);
        } else if (change == QLatin1String("renamed")) {
            folder.put(QStringLiteral(".incoming"), picture);
            QVERIFY(::rename(QFile::encodeName(folder.file(QStringLiteral(".incoming"))).constData(),
                             QFile::encodeName(folder.file(target)).constData()) == 0);
        } else if (change == QLatin1String("text")) {
            folder.text(target);
        } else {
            folder.remove(target);
        }

        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), target);
        QCOMPARE(!testing::controls(w.form).picture.isHidden(), shown.isValid());
        if (shown.isValid()) {
            QCOMPARE(testing::controls(w.form).picture.pictureSize(), shown);
            QCOMPARE(testing::controls(w.form).picture.picture().pixel(0, 0), qRgb(255, 0, 0));
            QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
        } else {
            QVERIFY(!testing::controls(w.form).picture.isStretched());
            QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Skip);
        }
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // The steps take the same names in the same order as the listing gives
    // them, twice round, whether each step finds its picture prepared or
    // comes before the worker is done.
    void stepsFollowTheListingAcrossTheRestart_data()
    {
        QTest::addColumn<bool>("waitForWorker");
        QTest::newRow("each picture prepared") << true;
        QTest::newRow("ticking before the worker is done") << false;
    }
    void stepsFollowTheListingAcrossTheRestart()
    {
        QFETCH(bool, waitForWorker);
        Folder folder;
        folder.picture(QStringLiteral("a.bmp"), QSize(40, 30));
        folder.text(QStringLiteral("b.txt"));
        folder.picture(QStringLiteral("c.png"), QSize(24, 50), "PNG");
        folder.put(QStringLiteral("empty.jpg"), QByteArray());
        folder.put(QStringLiteral("cut.png"),
                   testing::encodePicture(testing::filledPicture(200, 150, QColor(40, 120, 200)), "PNG").left(60));
        folder.put(QStringLiteral("text-named.gif"), "GIF? no, words\n");
        folder.picture(QStringLiteral("d.jpg"), QSize(33, 21), "JPEG");
        folder.picture(QStringLiteral(".hidden.bmp"), QSize(5, 5));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub.bmp")));
        const QStringList order = folder.listingOrder();
        QCOMPARE(order.size(), 7);

        MainWindow w;
        w.start(folder.path());
        for (qsizetype step = 1; step <= 2 * order.size() + 1; ++step) {
            if (waitForWorker)
                QVERIFY(waitUntilPrepared(w));
            QVERIFY(testing::stepSlideshow(w.form));
            expectStep(w, folder, order[step % order.size()]);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    // At its end the listing starts over as the folder is at the tick.
    void restartTakesTheFolderAsItIsAtTheTick()
    {
        Folder folder;
        folder.picture(QStringLiteral("only.bmp"), QSize(40, 30));
        MainWindow w;
        w.start(folder.path());
        QVERIFY(waitUntilPrepared(w));
        for (int i = 0; i < 6; ++i)
            folder.picture(QStringLiteral("new%1.bmp").arg(i), QSize(10 + i, 12));
        const QStringList order = folder.listingOrder();
        for (const QString &name : order) {
            QVERIFY(waitUntilPrepared(w));
            QVERIFY(testing::stepSlideshow(w.form));
            expectStep(w, folder, name);
            if (QTest::currentTestFailed())
                return;
        }

        // Emptied during the interval: the restart gives no name, and the
        // steps fail from then on, each waiting the interval, since the pass
        // they make shows nothing.
        for (const QString &name : order)
            folder.remove(name);
        QVERIFY(waitUntilPrepared(w));
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QString());
        QVERIFY(testing::controls(w.form).picture.isHidden());
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).slideshowTimer.interval(), Unset);
        QCOMPARE(w.state.mainWindow.slideshowRunning, true);
    }

    void folderRemovedDuringTheInterval()
    {
        auto folder = std::make_unique<Folder>();
        folder->picture(QStringLiteral("a.bmp"), QSize(40, 30));
        folder->picture(QStringLiteral("b.bmp"), QSize(24, 50));
        folder->picture(QStringLiteral("c.bmp"), QSize(33, 21));
        MainWindow w;
        w.start(folder->path());
        QVERIFY(waitUntilPrepared(w));
        folder.reset();
        // The names the listing still holds are passed over at once; once
        // the pass is over, the folder is tried again only an interval later.
        QList<int> intervals;
        for (int i = 0; i < 5; ++i) {
            QVERIFY(testing::stepSlideshow(w.form));
            QVERIFY(testing::controls(w.form).picture.isHidden());
            intervals.append(testing::controls(w.form).slideshowTimer.interval());
        }
        const qsizetype skipped = intervals.count(Skip);
        QVERIFY2(skipped <= 2, qPrintable(QString::number(skipped)));
        QCOMPARE(intervals.mid(skipped), QList<int>(5 - skipped, Unset));
        QCOMPARE(w.state.mainWindow.slideshowRunning, true);
        QVERIFY(w.t.boxes.shown.isEmpty());
    }

    void fittingChangedDuringTheInterval()
    {
        MainWindow w;
        Folder folder;
        const QSize large = LargerThanThePane;
        folder.picture(QStringLiteral("x.bmp"), large);
        folder.picture(QStringLiteral("y.bmp"), large);
        w.start(folder.path());
        QVERIFY(waitUntilPrepared(w));
        w.state.settings.fitLargePictures = true;
        QVERIFY(testing::stepSlideshow(w.form));
        QVERIFY(testing::controls(w.form).picture.isStretched());
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), 9800.0f);
        QVERIFY(waitUntilPrepared(w));
        w.state.settings.fitLargePictures = false;
        QVERIFY(testing::stepSlideshow(w.form));
        QVERIFY(!testing::controls(w.form).picture.isStretched());
        QCOMPARE(testing::controls(w.form).picture.widthTwips(), 19590.0f);
        QCOMPARE(testing::controls(w.form).picture.picture().size(), large);
    }

    // Stopping drops the work in flight: nothing is kept once it ends, and
    // the next start shows its own folder.
    void stoppingWithAPictureInFlight()
    {
        Folder folder;
        folder.picture(QStringLiteral("big1.jpg"), QSize(3000, 2000), "JPEG");
        folder.picture(QStringLiteral("big2.jpg"), QSize(3000, 2000), "JPEG");
        Folder second;
        second.picture(QStringLiteral("small.bmp"), QSize(20, 10));
        MainWindow w;
        w.start(folder.path());
        QVERIFY(testing::toggleSlideshow(w.form));
        QCOMPARE(w.state.mainWindow.slideshowRunning, false);
        waitForWorkers();
        QVERIFY(!w.prefetch().ready());
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).picture.pictureSize(), QSize(3000, 2000));

        // Started elsewhere while the old folder's picture is still decoding.
        QVERIFY(testing::toggleSlideshow(w.form));
        QVERIFY(testing::toggleSlideshow(w.form));
        w.start(second.path());
        QCOMPARE(testing::controls(w.form).picture.pictureSize(), QSize(20, 10));
        QVERIFY(waitUntilPrepared(w));
        QVERIFY(testing::stepSlideshow(w.form));
        QCOMPARE(testing::controls(w.form).statusText.text(), QStringLiteral("small.bmp"));
        QCOMPARE(testing::controls(w.form).picture.pictureSize(), QSize(20, 10));
    }

    void closingTheWindowWithAPictureInFlight()
    {
        Folder folder;
        folder.picture(QStringLiteral("big1.jpg"), QSize(3000, 2000), "JPEG");
        folder.picture(QStringLiteral("big2.jpg"), QSize(3000, 2000), "JPEG");
        testing::TestContext t;
        auto *form = t.mainWindow();
        testing::controls(form).folderList.setPath(folder.path());
        QVERIFY(testing::toggleSlideshow(*form));
        QVERIFY(testing::stepSlideshow(*form));
        delete form;
        QVERIFY(!t.context.registry.existing(state::WindowId::MainWindow));
        waitForWorkers();

        // A new main window starts a slideshow of its own (its first click
        // stops the one the program still counts as running).
        form = t.mainWindow();
        testing::controls(form).slideshowTimer.blockSignals(true);
        testing::controls(form).folderList.setPath(folder.path());
        QVERIFY(testing::toggleSlideshow(*form));
        QVERIFY(testing::toggleSlideshow(*form));
        QCOMPARE(testing::controls(form).picture.pictureSize(), QSize(3000, 2000));
        QVERIFY(QTest::qWaitFor([&] { return testing::WindowControls::slidePrefetch(*form).ready(); }));
        QVERIFY(testing::stepSlideshow(*form));
        QVERIFY(!testing::controls(form).picture.isHidden());
    }
};

QTEST_MAIN(SlideshowPrefetchTest)
#include "tst_slideshow_prefetch.moc"
