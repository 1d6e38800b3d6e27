// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shown folder changed by other programs: flooded with changes, or taken
// away while it is watched.

#include "reliability/fixtures.h"
#include "reliability/program.h"
#include "support/files.h"
#include "support/watchdog.h"

#include "runtime/picture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace reliability;

namespace {

const QString CannotHandle = QStringLiteral("无法处理这个文件,只好放弃!");

// Another program changing the folder as fast as it can: each round makes a
// file, renames it and removes it, and keeps every hundredth.
class FolderFlood {
public:
    explicit FolderFlood(const QString &folder) : folder_(QFile::encodeName(folder).toStdString())
    {
        thread_ = std::thread([this] { run(); });
    }
    ~FolderFlood() { stop(); }
    FolderFlood(const FolderFlood &) = delete;
    FolderFlood &operator=(const FolderFlood &) = delete;
    void stop()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    [[nodiscard]] long changes() const { return changes_; }

private:
    void run()
    {
        for (long round = 0; !stopping_; ++round) {
            const std::string made = folder_ + "/made-" + std::to_string(round);
            const std::string renamed = folder_ + "/kept-" + std::to_string(round);
            const int fd = ::open(made.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0)
                return;
            ::close(fd);
            ::rename(made.c_str(), renamed.c_str());
            changes_ += 2;
            if (round % 100 != 0) {
                ::unlink(renamed.c_str());
                ++changes_;
            }
        }
    }
    std::string folder_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> changes_{0};
};

QStringList namesInFolder(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QStringList shownNames(const app::MainWindow &form)
{
    QStringList names;
    for (int row = 0; row < form.fileList.count(); ++row)
        names.append(form.fileList.itemText(row));
    return names;
}

} // namespace

class WatchedFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { runtime::configurePictureLimits(); }

    // A folder of 20 000 files changed thousands of times a second for two
    // seconds: the window goes on handling its events all the while, reads
    // the folder at most once a delay, shows the flood as it goes, opens
    // nothing, and ends showing what the folder holds.
    void aFolderChangedThousandsOfTimesASecondKeepsTheWindowResponsive()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 20000; ++i)
            QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("old-%1.txt").arg(i)), QByteArray()));
        Program program;
        QVERIFY(program.openFolder(dir.path()));
        QTRY_VERIFY(!program.form.folderWatch().isPending());
        program.form.fileList.selectionModel()->setCurrentIndex(program.form.fileList.model()->index(5, 0),
                                                                QItemSelectionModel::ClearAndSelect);
        const QString selected = program.form.fileList.selectedName();
        QSignalSpy reads(program.form.fileList.model(), &QAbstractItemModel::modelReset);

        // The window's own clock: the longest it went without a tick.
        QElapsedTimer sinceTick;
        qint64 longestStall = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, this, [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
        bool shownDuringTheFlood = false;
        QElapsedTimer flooding;
        {
            FolderFlood flood(dir.path());
            flooding.start();
            sinceTick.start();
            tick.start();
            while (flooding.elapsed() < 2000) {
                QTest::qWait(20);
                shownDuringTheFlood = shownDuringTheFlood || program.form.fileList.count() > 20000;
            }
            flood.stop();
            QVERIFY2(flood.changes() > 4000, qPrintable(QString::number(flood.changes())));
        }
        const qint64 floodMs = flooding.elapsed();
        tick.stop();

        QVERIFY(shownDuringTheFlood);
        QVERIFY2(longestStall < testing::hangLimitMs(1000), qPrintable(QString::number(longestStall)));
        QVERIFY2(reads.count() <= floodMs / runtime::FolderWatch::DelayMs + 2,
                 qPrintable(QString::number(reads.count())));
        const QStringList onDisk = namesInFolder(dir.path());
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(program.form).size(), onDisk.size(), testing::hangLimitMs(5000));
        QCOMPARE(shownNames(program.form), onDisk);
        QCOMPARE(program.form.fileList.selectedName(), selected);
        QCOMPARE(program.state.mainWindow.clickedPath, QString());
        QVERIFY(program.t.boxes.shown.isEmpty());
        QVERIFY(!program.viewer());
    }

    // The watched folder removed: the lists stay as they were, without a word,
    // and the folder is then handled as a removed folder always was; made
    // again, it is what F5 reads.
    void aWatchedFolderRemovedIsHandledAsARemovedFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("going"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().mkdir(folder + QStringLiteral("/inner")));
        QVERIFY(writeFile(folder + QStringLiteral("/picture.png"), encodePicture(busyPicture(24, 16), "PNG")));
        QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "text\n"));
        Program program;
        QVERIFY(program.openFolder(folder));
        QTRY_VERIFY(!program.form.folderWatch().isPending());
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY(!program.form.folderWatch().isWatching() && !program.form.folderWatch().isPending());

        QCOMPARE(program.form.folderList.path(), folder);
        QCOMPARE(shownNames(program.form), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("picture.png")}));
        QVERIFY(program.t.boxes.shown.isEmpty());
        for (const QString &name : {QStringLiteral("picture.png"), QStringLiteral("notes.txt")}) {
            program.t.boxes.shown.clear();
            program.click(name);
            QCOMPARE(program.t.boxes.prompts(), QStringList{CannotHandle});
            QVERIFY(!program.viewer());
        }
        QVERIFY(!program.openFolder(folder));
        QCOMPARE(program.form.fileList.count(), 2);

        program.t.boxes.shown.clear();
        program.form.rereadAllLists();
        QCOMPARE(program.form.fileList.count(), 2);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/back.txt"), "back\n"));
        program.form.rereadAllLists();
        QCOMPARE(shownNames(program.form), QStringList{QStringLiteral("back.txt")});
        QVERIFY(program.form.folderWatch().isWatching());
        QVERIFY(program.t.boxes.shown.isEmpty());
    }

    // The shown folder moved away and made again under its name, by another
    // program, at once or after a pause: the lists follow the new folder,
    // its files as they come, without F5.
    void aShownFolderMadeAnewIsFollowed_data()
    {
        QTest::addColumn<bool>("pause");
        QTest::newRow("made again at once") << false;
        QTest::newRow("made again after a pause") << true;
    }
    void aShownFolderMadeAnewIsFollowed()
    {
        QFETCH(bool, pause);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("D"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/old.txt"), "old\n"));
        Program program;
        QVERIFY(program.openFolder(folder));
        QTRY_VERIFY(!program.form.folderWatch().isPending());

        QVERIFY(QDir().rename(folder, dir.filePath(QStringLiteral("D.old"))));
        if (pause)
            QTRY_VERIFY(!program.form.folderWatch().isWatching() && !program.form.folderWatch().isPending());
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/first.txt"), "1\n"));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(program.form), QStringList{QStringLiteral("first.txt")},
                                  testing::hangLimitMs(5000));
        QTRY_VERIFY(!program.form.folderWatch().isPending());
        QVERIFY(writeFile(folder + QStringLiteral("/later.txt"), "2\n"));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(program.form),
                                  (QStringList{QStringLiteral("first.txt"), QStringLiteral("later.txt")}),
                                  testing::hangLimitMs(5000));
        QCOMPARE(program.form.folderList.path(), folder);
        QVERIFY(program.t.boxes.shown.isEmpty());
        QVERIFY(!program.viewer());
    }
};

QTEST_MAIN(WatchedFoldersTest)
#include "tst_watchedfolders.moc"
