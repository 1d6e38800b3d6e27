// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shown folder changed by other programs: flooded with changes, or taken
// away while it is watched.

#include "reliability/fixtures.h"
#include "support/files.h"
#include "support/program.h"
#include "support/watchdog.h"

#include "formats/picture.h"
#include "support/controls.h"
#include "support/listing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

const QString CannotHandle = QStringLiteral("无法处理这个文件,只好放弃!");

// Another program changing the folder as fast as it can: each round makes a
// file, renames it and removes it, and keeps every hundredth. Every few
// rounds, while it goes on, it posts a question to the window's event queue
// and counts the answers: each one is the window handling its events during
// the flood.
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
    [[nodiscard]] long rounds() const { return rounds_; }
    [[nodiscard]] int answers() const { return answers_; }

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
            rounds_ = round + 1;
            if (round % 20 == 0 && !asking_.exchange(true))
                ask();
        }
    }
    // Answered on the window's thread, whenever it next handles its events.
    void ask()
    {
        QMetaObject::invokeMethod(
            &window_,
            [this] {
                ++answers_;
                asking_ = false;
            },
            Qt::QueuedConnection);
    }

    std::string folder_;
    // Lives on the window's thread; a question still queued goes with it.
    QObject window_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> asking_{false};
    std::atomic<long> changes_{0};
    std::atomic<long> rounds_{0};
    std::atomic<int> answers_{0};
};

// Runs the window's event loop until `done`; false when it never came, which
// only a hang makes so.
template <typename Condition> bool runEventsUntil(Condition done)
{
    QElapsedTimer watchdog;
    watchdog.start();
    while (!done()) {
        if (watchdog.elapsed() > testing::hangLimitMs(120000))
            return false;
        QTest::qWait(10);
    }
    return true;
}

QStringList namesInFolder(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QStringList shownNames(const app::MainWindow &form)
{
    return testing::namesShown(testing::controls(form).fileList);
}

} // namespace

class WatchedFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    // A folder of 20 000 files changed by another program as fast as it can,
    // over thousands of rounds: the window goes on handling its events all
    // the while, shows the flood as it goes, reads the folder far fewer times
    // than it changes, opens nothing, and ends showing what the folder holds.
    void aFolderChangedAsFastAsPossibleKeepsTheWindowResponsive()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 20000; ++i)
            QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("old-%1.txt").arg(i)), QByteArray()));
        Program program;
        QVERIFY(program.openFolder(dir.path()));
        QTRY_VERIFY(!program.form.folderWatch().isPending());
        testing::controls(program.form)
            .fileList.selectionModel()
            ->setCurrentIndex(testing::controls(program.form).fileList.model()->index(5, 0),
                              QItemSelectionModel::ClearAndSelect);
        const QString selected = testing::controls(program.form).fileList.selectedName();
        QSignalSpy reads(testing::controls(program.form).fileList.model(), &QAbstractItemModel::modelReset);

        bool shownDuringTheFlood = false;
        long changes = 0;
        {
            FolderFlood flood(dir.path());
            // The flood lasts until the window has shown it and answered
            // twenty questions asked during it.
            const bool answered = runEventsUntil([&] {
                shownDuringTheFlood = shownDuringTheFlood || testing::controls(program.form).fileList.count() > 20000;
                return shownDuringTheFlood && flood.answers() >= 20 && flood.rounds() >= 3000;
            });
            flood.stop();
            changes = flood.changes();
            QVERIFY2(answered, qPrintable(QStringLiteral("%1 answers in %2 rounds, the flood %3")
                                              .arg(flood.answers())
                                              .arg(flood.rounds())
                                              .arg(shownDuringTheFlood ? "shown" : "never shown")));
        }

        QVERIFY2(reads.count() * 50 <= changes,
                 qPrintable(QStringLiteral("%1 reads of %2 changes").arg(reads.count()).arg(changes)));
        const QStringList onDisk = namesInFolder(dir.path());
        // A list of the same length read during the flood is no end: the
        // names themselves are waited for.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(program.form), onDisk, testing::hangLimitMs(5000));
        QCOMPARE(testing::controls(program.form).fileList.selectedName(), selected);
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
        QVERIFY(writeFile(folder + QStringLiteral("/picture.png"),
                          testing::encodePicture(testing::busyPicture(24, 16), "PNG")));
        QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "text\n"));
        Program program;
        QVERIFY(program.openFolder(folder));
        QTRY_VERIFY(!program.form.folderWatch().isPending());
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY(!program.form.folderWatch().isWatching() && !program.form.folderWatch().isPending());

        QCOMPARE(testing::controls(program.form).folderList.path(), folder);
        QCOMPARE(shownNames(program.form), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("picture.png")}));
        QVERIFY(program.t.boxes.shown.isEmpty());
        for (const QString &name : {QStringLiteral("picture.png"), QStringLiteral("notes.txt")}) {
            program.t.boxes.shown.clear();
            program.click(name);
            QCOMPARE(program.t.boxes.prompts(), QStringList{CannotHandle});
            QVERIFY(!program.viewer());
        }
        QVERIFY(!program.openFolder(folder));
        QCOMPARE(testing::controls(program.form).fileList.count(), 2);

        program.t.boxes.shown.clear();
        program.form.rereadAllLists();
        QCOMPARE(testing::controls(program.form).fileList.count(), 2);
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
        QCOMPARE(testing::controls(program.form).folderList.path(), folder);
        QVERIFY(program.t.boxes.shown.isEmpty());
        QVERIFY(!program.viewer());
    }
};

QTEST_MAIN(WatchedFoldersTest)
#include "tst_watchedfolders.moc"
