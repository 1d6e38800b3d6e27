// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the watch on the shown folder reports, and how it coalesces a flood.

#include "support/files.h"
#include "support/watchdog.h"
#include "system/filenames.h"
#include "system/folderwatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ShortDelayMs = 50;

// Dates the folder's last change an hour back, as a folder nobody has touched lately.
bool settle(const QString &folder)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0;
}

// Lets the event loop read what the kernel has queued; inotify queues an
// event when the call that causes it returns.
bool quietAfterReading(const sys::FolderWatch &watch)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return !watch.isPending();
}

// A folder with a file and a subfolder, untouched for an hour, and its watch.
struct WatchedFolder {
    QTemporaryDir root;
    QString path = root.filePath(QStringLiteral("watched"));
    sys::FolderWatch watch{nullptr, ShortDelayMs};
    QSignalSpy changed{&watch, &sys::FolderWatch::changed};
    WatchedFolder()
    {
        QDir(root.path()).mkdir(QStringLiteral("watched"));
        testing::writeFile(path + QStringLiteral("/old.txt"), "old\n");
        QDir(path).mkdir(QStringLiteral("sub"));
        settle(path);
    }
    // Whether the folder is watched, with nothing pending.
    bool watched()
    {
        watch.setFolder(path);
        return watch.isWatching() && quietAfterReading(watch);
    }
    // Whether Changed has been raised `count` times, waiting for it, and
    // nothing more waits once the watch has read all there is.
    bool changedExactly(int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (changed.count() < count && waited.elapsed() < testing::hangLimitMs(5000))
            QTest::qWait(5);
        return quietAfterReading(watch) && changed.count() == count;
    }
    [[nodiscard]] QString file(const char *name) const { return path + QLatin1Char('/') + QString::fromUtf8(name); }
};

using Change = std::function<bool(const WatchedFolder &)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class FolderWatchTest : public QObject {
    Q_OBJECT
private slots:
    void whatRaisesChanged_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("raisesChanged");
        const auto row = [](const char *name, Change change, bool raises) { QTest::newRow(name) << change << raises; };
        row(
            "file created", [](const WatchedFolder &f) { return testing::writeFile(f.file("new.txt"), "x"); }, true);
        row(
            "hidden file created", [](const WatchedFolder &f) { return testing::writeFile(f.file(".new"), "x"); },
            true);
        row(
            "file removed", [](const WatchedFolder &f) { return QFile::remove(f.file("old.txt")); }, true);
        row(
            "file renamed", [](const WatchedFolder &f) { return QFile::rename(f.file("old.txt"), f.file("b.txt")); },
            true);
        row(
            "file moved in",
            [](const WatchedFolder &f) {
                const QString outside = f.root.filePath(QStringLiteral("outside.txt"));
                return testing::writeFile(outside, "x") && QFile::rename(outside, f.file("in.txt"));
            },
            true);
        row(
            "file moved out",
            [](const WatchedFolder &f) {
                return QFile::rename(f.file("old.txt"), f.root.filePath(QStringLiteral("out.txt")));
            },
            true);
        row(
            "subfolder made", [](const WatchedFolder &f) { return QDir(f.path).mkdir(QStringLiteral("more")); }, true);
        row(
            "subfolder removed", [](const WatchedFolder &f) { return QDir(f.path).rmdir(QStringLiteral("sub")); },
            true);
        row(
            "link made", [](const WatchedFolder &f) { return QFile::link(f.file("old.txt"), f.file("link.txt")); },
            true);
        // The lists show names: what is written into a file changes none.
        row(
            "file written",
            [](const WatchedFolder &f) {
                QFile file(f.file("old.txt"));
                return file.open(QIODevice::Append) && file.write("more\n") == 5;
            },
            false);
        row(
            "file read", [](const WatchedFolder &f) { return testing::readAll(f.file("old.txt")) == "old\n"; }, false);
        row(
            "file's times set",
            [](const WatchedFolder &f) {
                const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
                return utimensat(AT_FDCWD, QFile::encodeName(f.file("old.txt")).constData(), times, 0) == 0;
            },
            false);
        row(
            "change inside a subfolder",
            [](const WatchedFolder &f) { return testing::writeFile(f.file("sub/deeper.txt"), "x"); }, false);
    }
    void whatRaisesChanged()
    {
        QFETCH(Change, change);
        QFETCH(bool, raisesChanged);
        WatchedFolder folder;
        QVERIFY(folder.watched());
        QVERIFY(change(folder));
        QVERIFY(folder.changedExactly(raisesChanged ? 1 : 0));
    }

    // Thousands of changes queued before the window looks are one Changed;
    // the next change after it is another.
    void aFloodOfChangesIsOneChanged()
    {
        WatchedFolder folder;
        QVERIFY(folder.watched());
        for (int i = 0; i < 3000; ++i) {
            const QString name = folder.path + QStringLiteral("/f%1").arg(i);
            QVERIFY(testing::writeFile(name, "x"));
            if (i % 2)
                QVERIFY(QFile::rename(name, name + QStringLiteral(".renamed")));
        }
        QVERIFY(folder.changedExactly(1));
        QVERIFY(QFile::remove(folder.file("old.txt")));
        QVERIFY(folder.changedExactly(2));
    }

    // A change made while the receivers read the folder comes as one more
    // Changed once they are done, never inside the one being raised.
    void aChangeWhileChangedIsRaisedComesOnceAfter()
    {
        WatchedFolder folder;
        QVERIFY(folder.watched());
        int raised = 0;
        int deepest = 0;
        int depth = 0;
        connect(&folder.watch, &sys::FolderWatch::changed, this, [&] {
            ++raised;
            ++depth;
            deepest = std::max(deepest, depth);
            if (raised == 1) {
                QVERIFY(testing::writeFile(folder.file("during.txt"), "x"));
                // A message box shown by a receiver runs the event loop.
                QTest::qWait(3 * ShortDelayMs);
            }
            --depth;
        });
        QVERIFY(testing::writeFile(folder.file("first.txt"), "x"));
        QVERIFY(folder.changedExactly(2));
        QCOMPARE(raised, 2);
        QCOMPARE(deepest, 1);
    }

    // The folder going is a change, and ends the watch on it; a folder made
    // under its name, at once or later, is a change too, and is followed.
    void theFolderGoingIsAChangeAndOneMadeInItsPlaceIsFollowed_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("remadeAtOnce");
        QTest::newRow("removed") << false << false;
        QTest::newRow("moved away") << true << false;
        QTest::newRow("moved away and made again at once") << true << true;
    }
    void theFolderGoingIsAChangeAndOneMadeInItsPlaceIsFollowed()
    {
        QFETCH(bool, moved);
        QFETCH(bool, remadeAtOnce);
        WatchedFolder folder;
        QVERIFY(folder.watched());
        const QString elsewhere = folder.root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(moved ? QDir().rename(folder.path, elsewhere) : QDir(folder.path).removeRecursively());
        int changes = 1;
        if (remadeAtOnce) {
            QVERIFY(QDir().mkdir(folder.path));
        } else {
            QVERIFY(folder.changedExactly(changes));
            QVERIFY(!folder.watch.isWatching());
            QVERIFY(QDir().mkdir(folder.path));
            ++changes;
        }
        QVERIFY(folder.changedExactly(changes));
        QVERIFY(folder.watch.isWatching());
        // What happens where it went is no longer followed...
        if (moved) {
            QVERIFY(testing::writeFile(elsewhere + QStringLiteral("/later.txt"), "x"));
            QVERIFY(folder.changedExactly(changes));
        }
        // ...what happens in the new one is.
        QVERIFY(testing::writeFile(folder.file("new.txt"), "x"));
        QVERIFY(folder.changedExactly(changes + 1));
    }

    // Another folder of the same name as the gone one, elsewhere in its
    // parent's place, raises nothing: only the name itself is awaited.
    void onlyTheGoneFoldersOwnNameIsAwaited()
    {
        WatchedFolder folder;
        QVERIFY(folder.watched());
        QVERIFY(QDir(folder.path).removeRecursively());
        QVERIFY(folder.changedExactly(1));
        QVERIFY(QDir().mkdir(folder.path + QStringLiteral("-other")));
        QVERIFY(testing::writeFile(folder.root.filePath(QStringLiteral("watched.txt")), "x"));
        QVERIFY(folder.changedExactly(1));
        QVERIFY(!folder.watch.isWatching());
    }

    void anotherFolderEndsTheWatchOnTheFirst()
    {
        WatchedFolder first;
        WatchedFolder second;
        QVERIFY(first.watched());
        first.watch.setFolder(second.path);
        QCOMPARE(first.watch.folder(), second.path);
        QVERIFY(testing::writeFile(first.file("new.txt"), "x"));
        QVERIFY(first.changedExactly(0));
        QVERIFY(testing::writeFile(second.file("new.txt"), "x"));
        QVERIFY(first.changedExactly(1));

        first.watch.setFolder(QString());
        QVERIFY(!first.watch.isWatching());
        QVERIFY(testing::writeFile(second.file("newer.txt"), "x"));
        QVERIFY(first.changedExactly(1));
    }

    // The lists were read just before the watch began: a folder changed that
    // recently may have changed after the read, and is read once more.
    void aFolderChangedJustBeforeIsReadOnceMore()
    {
        WatchedFolder folder;
        QVERIFY(testing::writeFile(folder.file("just-now.txt"), "x"));
        folder.watch.setFolder(folder.path);
        QVERIFY(folder.watch.isPending());
        QVERIFY(folder.changedExactly(1));
    }

    // A folder is watched by its own bytes, which need not be UTF-8.
    void aFolderNamedInAnotherEncodingIsWatched()
    {
        testing::ByteNamedTempDir root;
        const QByteArray gbkName = "\xb2\xe2\xca\xd4"; // "测试" in GBK
        const QByteArray bytes = QFile::encodeName(root.dir.path()) + '/' + gbkName;
        QVERIFY(mkdir(bytes.constData(), 0755) == 0);
        const QString folder = sys::decodeFileName(bytes);
        sys::FolderWatch watch(nullptr, ShortDelayMs);
        QSignalSpy changed(&watch, &sys::FolderWatch::changed);
        watch.setFolder(folder);
        QVERIFY(watch.isWatching());
        QVERIFY(changed.wait(testing::hangLimitMs(5000)));
        QVERIFY(quietAfterReading(watch));
        const int fd = open((bytes + "/new.txt").constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        close(fd);
        QVERIFY(changed.wait(testing::hangLimitMs(5000)));
        QCOMPARE(changed.count(), 2);
    }

    void aFolderThatCannotBeWatchedIsNotFollowed()
    {
        QTemporaryDir root;
        sys::FolderWatch watch(nullptr, ShortDelayMs);
        const QString file = root.filePath(QStringLiteral("plain.txt"));
        QVERIFY(testing::writeFile(file, "x"));
        for (const QString &notAFolder : {root.filePath(QStringLiteral("missing")), file}) {
            watch.setFolder(notAFolder);
            QVERIFY(!watch.isWatching());
            QCOMPARE(watch.folder(), notAFolder);
        }
    }
};

QTEST_MAIN(FolderWatchTest)
#include "tst_folderwatch.moc"
