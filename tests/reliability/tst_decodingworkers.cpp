// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window never waits for a decode: a click, a slideshow step, the copy
// and the full-screen view of a fitted picture are decoded on workers while
// the window answers, a newer click drops an older decode, and what the
// pane, its copies and its views show is the picture that was opened, even
// when the file is replaced meanwhile.

#include "reliability/fixtures.h"
#include "support/mounts.h"
#include "support/panes.h"
#include "support/pictureformats.h"
#include "support/program.h"

#include "app/commandline.h"
#include "picture/fullscreenviewer.h"
#include "picture/slideshow.h"
#include "picture/zoomedpicture.h"
#include "support/controls.h"
#include "system/workers.h"
#include "widgets/controls.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

// Decodes as the program does, except that every decode asked for while
// held waits, as one on a file system that does not answer, until released.
class HeldDecodes {
public:
    HeldDecodes() = default;
    ~HeldDecodes() { release(); }
    HeldDecodes(const HeldDecodes &) = delete;
    HeldDecodes &operator=(const HeldDecodes &) = delete;

    // Holds the decodes of `path` only, or every decode of the whole picture
    // (empty bounds) when `wholeOnly`.
    [[nodiscard]] formats::PictureDecoder holding(const QString &path, bool wholeOnly = false) const
    {
        return [shared = shared_, path, wholeOnly](const QString &file, const QSize &bounds) {
            if (wholeOnly ? bounds.isEmpty() : file == path) {
                std::unique_lock lock(shared->mutex);
                ++shared->waiting;
                shared->changed.notify_all();
                shared->changed.wait(lock, [&] { return shared->released; });
                --shared->waiting;
            }
            return formats::loadPictureWithin(file, bounds);
        };
    }
    // Runs the window's events until a decode is held.
    [[nodiscard]] bool oneIsHeld() const
    {
        return testing::waitUntil([&] {
            const std::lock_guard lock(shared_->mutex);
            return shared_->waiting > 0;
        });
    }
    void release()
    {
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->released = true;
        }
        shared_->changed.notify_all();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        int waiting = 0;
        bool released = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A program in a folder of its own, with the pane of the offscreen screen
// (9800 x 11000 twips, 653 x 733 pixels).
struct Shown {
    QTemporaryDir dir;
    Program program;

    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write the fixture");
        return path;
    }
    bool openFolder() { return program.openFolder(dir.path()); }
    // Selects the entry as a click does, without waiting for its picture.
    void clickOnly(const QString &name) { testing::controls(program.form).fileList.setCurrentRow(program.rowOf(name)); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&testing::controls(program.form).pane, &event);
    }
};

// Red on the left half, green on the right: which picture a copy holds, and
// whether it was squeezed, shows in its size and its colours.
QImage halves(int width, int height)
{
    QImage image = testing::filledPicture(width, height, qRgb(255, 0, 0));
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    return image;
}

bool isRedThenGreen(const QImage &image)
{
    const auto near = [](QRgb shown, QRgb expected) {
        return std::abs(qRed(shown) - qRed(expected)) < 40 && std::abs(qGreen(shown) - qGreen(expected)) < 40 &&
               std::abs(qBlue(shown) - qBlue(expected)) < 40;
    };
    return near(image.pixel(image.width() / 4, image.height() / 2), qRgb(255, 0, 0)) &&
           near(image.pixel(image.width() * 3 / 4, image.height() / 2), qRgb(0, 255, 0));
}

// How many threads this process has now.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

class DecodingWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    // A click on a picture whose decode does not come back names it at
    // once; a click on a text meanwhile opens the viewer at once, and the
    // late picture, once it comes, is dropped.
    void aClickDuringADecodeThatHangsAnswersAtOnce()
    {
        Shown s;
        s.put(QStringLiteral("before.png"),
              testing::encodePicture(testing::filledPicture(30, 20, qRgb(0, 0, 255)), "PNG"));
        const QString slow = s.put(QStringLiteral("slow.png"),
                                   testing::encodePicture(testing::filledPicture(60, 40, qRgb(255, 0, 0)), "PNG"));
        s.put(QStringLiteral("notes.txt"), "some notes\n");
        HeldDecodes held;
        s.program.t.context.decodePicture = held.holding(slow);
        QVERIFY(s.openFolder());
        QVERIFY(s.program.click(QStringLiteral("before.png")) >= 0);

        s.clickOnly(QStringLiteral("slow.png"));
        QVERIFY(held.oneIsHeld());
        QCOMPARE(testing::controls(s.program.form).statusText.text(),
                 QStringLiteral("slow.png  共有 %1个字节").arg(QFileInfo(slow).size()));
        QVERIFY(s.program.form.isDecoding());
        // Until the picture comes the pane shows the one before.
        QVERIFY(!testing::controls(s.program.form).picture.isHidden());
        QCOMPARE(testing::controls(s.program.form).picture.pictureSize(), QSize(30, 20));

        s.clickOnly(QStringLiteral("notes.txt"));
        QVERIFY(s.program.viewerShown());
        QVERIFY(testing::controls(s.program.viewer()).textBox.text().contains(QStringLiteral("some notes")));
        QVERIFY(!s.program.form.isDecoding());

        held.release();
        QVERIFY(testing::waitUntil([&] { return sys::pictureWorkers().activeThreadCount() == 0; }));
        QCoreApplication::processEvents();
        QCOMPARE(testing::controls(s.program.form).picture.pictureSize(), QSize(30, 20));
        QVERIFY(s.program.t.boxes.shown.isEmpty());
    }

    // Of two clicks on pictures, the later one's picture is the one shown,
    // however late the earlier one's decode comes back.
    void aNewerClickSupersedesAnOlderDecode()
    {
        Shown s;
        const QString slow = s.put(QStringLiteral("a-slow.png"),
                                   testing::encodePicture(testing::filledPicture(60, 40, qRgb(255, 0, 0)), "PNG"));
        s.put(QStringLiteral("b-quick.png"),
              testing::encodePicture(testing::filledPicture(50, 30, qRgb(0, 255, 0)), "PNG"));
        HeldDecodes held;
        s.program.t.context.decodePicture = held.holding(slow);
        QVERIFY(s.openFolder());
        s.clickOnly(QStringLiteral("a-slow.png"));
        QVERIFY(held.oneIsHeld());
        QVERIFY(s.program.click(QStringLiteral("b-quick.png")) >= 0);
        QCOMPARE(testing::controls(s.program.form).picture.pictureSize(), QSize(50, 30));
        held.release();
        QVERIFY(testing::waitUntil([&] { return sys::pictureWorkers().activeThreadCount() == 0; }));
        QCoreApplication::processEvents();
        QCOMPARE(testing::controls(s.program.form).picture.pictureSize(), QSize(50, 30));
        QCOMPARE(testing::controls(s.program.form).statusText.text().left(11), QStringLiteral("b-quick.png"));
    }

    // The copy and the full-screen view of a fitted picture wait for its
    // whole picture on a worker: the beep comes at once, the window goes on,
    // and the copy and the view come with the whole picture.
    void copyAndFullScreenOfAFittedPictureWaitOnAWorker_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("Ctrl+C") << false;
        QTest::newRow("the right button") << true;
    }
    void copyAndFullScreenOfAFittedPictureWaitOnAWorker()
    {
        QFETCH(bool, fullScreen);
        Shown s;
        s.put(QStringLiteral("large.png"), testing::encodePicture(halves(1600, 800), "PNG"));
        HeldDecodes held;
        s.program.t.context.decodePicture = held.holding({}, true);
        s.program.state.settings.fitLargePictures = true;
        QVERIFY(s.openFolder());
        QVERIFY(s.program.click(QStringLiteral("large.png")) >= 0);
        QVERIFY(!testing::controls(s.program.form).picture.hasWholePicture());

        if (fullScreen)
            s.program.form.onPictureMousePressed(2);
        else
            s.press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(held.oneIsHeld());
        QCOMPARE(s.program.t.platform.calls.count(QStringLiteral("beep")), fullScreen ? 0 : 1);
        QVERIFY(s.program.t.boxes.shown.isEmpty());
        QVERIFY(!s.program.t.context.registry.existing(state::WindowId::FullScreenViewer));

        held.release();
        QVERIFY(testing::viewWorkDone(s.program.form.picturePane()));
        if (fullScreen) {
            auto *viewer =
                s.program.t.context.registry.existingAs<picture::FullScreenViewer>(state::WindowId::FullScreenViewer);
            QVERIFY(viewer);
            QCOMPARE(testing::controls(viewer).picture.picture().size(), QSize(1600, 800));
            return;
        }
        QCOMPARE(s.program.t.boxes.prompts(), QStringList{picture::CopiedToClipboard});
        QCOMPARE(s.program.t.platform.clipboardPicture.size(), QSize(1600, 800));
        QVERIFY(isRedThenGreen(s.program.t.platform.clipboardPicture));
    }

    // Fitted, then replaced by another program's picture, then zoomed: the
    // pane keeps the picture it opened, and the copy is of that picture as
    // shown, saying so; the same when the file is gone.
    void aReplacedFileKeepsThePictureThatWasOpened_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("replaced") << false;
        QTest::newRow("removed") << true;
    }
    void aReplacedFileKeepsThePictureThatWasOpened()
    {
        QFETCH(bool, removed);
        Shown s;
        const QString path = s.put(QStringLiteral("photo.png"), testing::encodePicture(halves(1600, 800), "PNG"));
        s.program.state.settings.fitLargePictures = true;
        QVERIFY(s.openFolder());
        QVERIFY(s.program.click(QStringLiteral("photo.png")) >= 0);

        if (removed) {
            QVERIFY(QFile::remove(path));
        } else {
            const QString other = s.put(QStringLiteral("other.tmp"),
                                        testing::encodePicture(testing::filledPicture(500, 2000, 0xFF0000FF), "PNG"));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        }
        // Zoomed to its own size: its paint needs the whole picture.
        s.press(Qt::Key_1);
        (void)testing::controls(s.program.form).picture.grab();
        QVERIFY(s.program.form.picturePane().isPreparingView());
        QVERIFY(testing::viewWorkDone(s.program.form.picturePane()));
        QCOMPARE(testing::controls(s.program.form).picture.pictureSize(), QSize(1600, 800));
        const QImage kept = testing::controls(s.program.form).picture.picture();
        QVERIFY(isRedThenGreen(kept));
        QVERIFY(std::abs(kept.width() - 2 * kept.height()) <= 2);

        s.press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(testing::viewWorkDone(s.program.form.picturePane()));
        QCOMPARE(s.program.t.boxes.prompts(), QStringList{picture::CopiedAsShown});
        const QImage copied = s.program.t.platform.clipboardPicture;
        QVERIFY(isRedThenGreen(copied));
        QCOMPARE(copied.size(), kept.size());
    }

    // While a click's picture is decoded, a large picture shown is no longer
    // held whole: the pane keeps what it shows, exactly. Refused, the new
    // picture leaves that view; shown, it replaces it. Once the view moves,
    // the old picture is decoded again, whole.
    void aLargePictureKeepsOnlyItsShownPartWhileAnotherDecodes_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("the next one refused as damaged") << true;
        QTest::newRow("the next one shown") << false;
    }
    void aLargePictureKeepsOnlyItsShownPartWhileAnotherDecodes()
    {
        QFETCH(bool, refused);
        Shown s;
        s.put(QStringLiteral("a-large.png"), testing::encodePicture(halves(2400, 1600), "PNG"));
        const QByteArray next = testing::encodePicture(testing::filledPicture(300, 200, qRgb(0, 0, 255)), "PNG");
        const QString nextPath = s.put(QStringLiteral("b-next.png"), refused ? next.left(next.size() / 2) : next);
        HeldDecodes held;
        s.program.t.context.decodePicture = held.holding(nextPath);
        QVERIFY(s.openFolder());
        QVERIFY(s.program.click(QStringLiteral("a-large.png")) >= 0);
        app::MainWindow &window = s.program.form;
        auto &form = testing::controls(window);
        // Where the two halves meet.
        form.horizontalBar.setValue(form.horizontalBar.maximumTwips() / 2);
        const QImage before = form.pane.grab().toImage();

        s.clickOnly(QStringLiteral("b-next.png"));
        QVERIFY(held.oneIsHeld());
        QVERIFY(!form.picture.hasWholePicture());
        QVERIFY(form.picture.picture().isNull());
        QCOMPARE(form.pane.grab().toImage(), before);

        held.release();
        QVERIFY(testing::decodesDone(window));
        if (!refused) {
            QCOMPARE(form.picture.picture().size(), QSize(300, 200));
            return;
        }
        QCOMPARE(s.program.t.boxes.prompts(), QStringList{QStringLiteral("图片已损坏,无法显示!")});
        QCOMPARE(form.pane.grab().toImage(), before);
        QCOMPARE(form.picture.pictureSize(), QSize(2400, 1600));
        form.horizontalBar.setValue(0);
        (void)form.pane.grab();
        QVERIFY(testing::viewWorkDone(window.picturePane()));
        QVERIFY(form.picture.hasWholePicture());
        QVERIFY(isRedThenGreen(form.picture.picture()));
    }

    // A special file of the system named on the command line, which reads
    // as nothing at all, is said to be beyond handling, and no empty viewer
    // is left behind the message.
    void procSelfMemIsTheMessageOnly()
    {
        const app::StartPlace place =
            app::enterStartFolder(app::startPlaceFor(QStringLiteral("/proc/self/mem"), QDir::currentPath()));
        Program program;
        app::openStartPlace(program.t.context, place);
        QVERIFY(testing::decodesDone(program.form));
        QCOMPARE(program.t.boxes.prompts(), QStringList{QStringLiteral("无法处理这个文件,只好放弃!")});
        QVERIFY(!program.viewer());
    }

    // A slideshow's pass reads its folder only once the folder has answered,
    // as the lists do: a folder that stops answering makes the steps fail,
    // without a wait beyond the lists' and without a message.
    void aSlideshowPassAsksTheFolderFirst()
    {
        QTemporaryDir volume;
        const QString folder = volume.filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/one.png"),
                          testing::encodePicture(testing::filledPicture(30, 20, qRgb(1, 2, 3)), "PNG")));
        // A file system that can stop answering: only such folders are asked.
        testing::MountTableFile table({volume.path()}, "fuse.sshfs");
        Program program;
        testing::StuckFolders folders(program.t.context.folderProbe);
        QVERIFY(program.openFolder(folder));
        QVERIFY(testing::toggleSlideshow(program.form));
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        const int askedBefore = folders.asked(folder);
        folders.stick(volume.path());
        // The listing is at its end: this step starts the pass again.
        QVERIFY(testing::stepSlideshow(program.form));
        QVERIFY(folders.asked(folder) > askedBefore);
        QVERIFY(program.t.boxes.shown.isEmpty());
        QCOMPARE(program.state.mainWindow.slideshowRunning, true);
        folders.release();
    }

    // Halvings made for one picture are not taken for the next: they are
    // known by the picture they were made from, not by the picture shown
    // when they are done.
    void halvingsAreKnownByThePictureTheyWereMadeFrom()
    {
        QWidget window;
        window.resize(400, 400);
        widgets::ImageControl control(&window);
        picture::ZoomedPicture zoomed(control);
        control.setPicture(testing::filledPicture(2048, 2048, qRgb(255, 0, 0)));
        control.resize(100, 100);
        zoomed.show(0);
        (void)control.grab();
        QVERIFY(zoomed.isWorking());
        control.setPicture(testing::filledPicture(2048, 2048, qRgb(0, 0, 255)));
        control.resize(100, 100);
        QVERIFY(testing::waitUntil([&] { return !zoomed.isWorking(); }));
        zoomed.show(0);
        const QImage painted = control.grab().toImage();
        QVERIFY(testing::waitUntil([&] { return !zoomed.isWorking(); }));
        QCOMPARE(control.grab().toImage().pixel(50, 50), qRgb(0, 0, 255));
        QCOMPARE(painted.pixel(50, 50), qRgb(0, 0, 255));
    }

    // JPEG XL pictures decoded on several threads at once share one pool of
    // the decoder's threads: the threads alive do not multiply with them.
    void jpegXlDecodersShareOneThreadPool()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.jxl"));
        QVERIFY(writeFile(path, testing::jxlOf(testing::busyPicture(256, 256))));
        (void)formats::loadPicture(path);
        const int before = threadCount();
        constexpr int Decoders = 4;
        std::mutex mutex;
        std::condition_variable changed;
        int decoded = 0;
        bool leave = false;
        std::vector<std::thread> threads;
        for (int i = 0; i < Decoders; ++i) {
            threads.emplace_back([&] {
                for (int n = 0; n < 3; ++n)
                    (void)formats::loadPicture(path);
                std::unique_lock lock(mutex);
                ++decoded;
                changed.notify_all();
                changed.wait(lock, [&] { return leave; });
            });
        }
        int alive = 0;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return decoded == Decoders; });
            alive = threadCount();
            leave = true;
        }
        changed.notify_all();
        for (std::thread &thread : threads)
            thread.join();
        // The decoders' own threads and a margin for Qt's; a pool of the
        // decoder's threads for each of them would be a core's worth more each.
        QVERIFY2(
            alive <= before + Decoders + 2,
            qPrintable(QStringLiteral("%1 threads before, %2 with %3 decoders").arg(before).arg(alive).arg(Decoders)));
    }
};

QTEST_MAIN(DecodingWorkersTest)
#include "tst_decodingworkers.moc"
