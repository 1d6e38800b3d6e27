// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drive list against the system's real mount table: a FUSE file system
// that never answers, and volumes mounted and unmounted while the program
// runs. The program mounts them in a mount namespace of its own, made before
// the application starts, so that no other process ever sees them; where it
// may not (no superuser, no /dev/fuse), the tests are skipped. A build without
// libfuse3 skips them too, except under the test command, whose install
// script provides it: there that is a failure.

#include "reliability/child.h"
#include "support/controls.h"
#include "support/drops.h"
#include "support/program.h"
#include "system/mounttable.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Why the mounts cannot be made here; empty when they can.
QString ownMountsUnavailable;

// The file system that never answers, while it runs. A caller blocked on a
// request it has taken cannot even be killed until it ends.
pid_t hangingDaemon = -1;

void enterOwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0)
        ownMountsUnavailable = QStringLiteral("no mount namespace of its own (needs the superuser)");
    else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ownMountsUnavailable = QStringLiteral("the mounts cannot be made private");
}

bool mounted(const QString &root)
{
    QFile table(QString::fromLatin1(sys::MountTable::KernelTable));
    return table.open(QIODevice::ReadOnly) && table.readAll().contains(" " + QFile::encodeName(root) + " ");
}

// Ends the test program with a message when what it watches does not end in
// time: a hang is a failure, not a test that runs until it is killed.
class Watchdog {
public:
    Watchdog(const char *what, std::chrono::seconds limit)
        : thread_([this, what, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [&] { return over_; })) {
                  std::fprintf(stderr, "FAIL!  : %s did not end within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  if (hangingDaemon > 0)
                      ::kill(hangingDaemon, SIGKILL);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread thread_;
};

// The FUSE file system that never answers, mounted on the folder "nas" of a
// temporary folder; killed and unmounted when this goes (its blocked callers
// then get an error).
class HangingMount {
public:
    HangingMount() : root_(parent_.filePath(QStringLiteral("nas")))
    {
        if (!QDir().mkdir(root_))
            return;
#ifdef VESKARIN_HANGINGFS
        const QByteArray where = QFile::encodeName(root_);
        daemon_ = ::fork();
        if (daemon_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const char *arguments[] = {VESKARIN_HANGINGFS, "-f", "-s", where.constData(), nullptr};
            ::execv(arguments[0], const_cast<char **>(arguments));
            ::_exit(127);
        }
        hangingDaemon = daemon_;
#endif
    }
    ~HangingMount()
    {
        if (daemon_ > 0) {
            ::kill(daemon_, SIGKILL);
            ::waitpid(daemon_, nullptr, 0);
            hangingDaemon = -1;
        }
        ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
    }
    HangingMount(const HangingMount &) = delete;
    HangingMount &operator=(const HangingMount &) = delete;

    [[nodiscard]] const QString &root() const
    {
        return root_;
    }
    [[nodiscard]] QString parent() const
    {
        return parent_.path();
    }

private:
    QTemporaryDir parent_;
    QString root_;
    pid_t daemon_ = -1;
};

// Why the mount that never answers cannot be made on this machine; empty
// when it can.
QString hangingMountUnavailable()
{
    if (!ownMountsUnavailable.isEmpty())
        return ownMountsUnavailable;
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return QStringLiteral("no /dev/fuse");
    return {};
}

#ifdef VESKARIN_HANGINGFS
constexpr bool HangingFsBuilt = true;
#else
constexpr bool HangingFsBuilt = false;
#endif

// A test of the mount that never answers cannot run without its file system,
// which is built wherever libfuse3 is installed.
#define SKIP_WITHOUT_HANGING_MOUNT()                                                                                   \
    do {                                                                                                               \
        if (!HangingFsBuilt)                                                                                           \
            SKIP_UNLESS_INSTALLED_IS_REQUIRED(QStringLiteral("built without libfuse3 (libfuse3-dev)"));                \
        const QString missing = hangingMountUnavailable();                                                             \
        if (!missing.isEmpty())                                                                                        \
            QSKIP(qPrintable(missing));                                                                                \
    } while (false)

constexpr auto StartLimit = std::chrono::seconds(60);

// This program's children by their state letter ('Z' for one ended and not
// reaped), read from the kernel's table of processes.
QMap<pid_t, char> childrenOfThisProgram()
{
    QMap<pid_t, char> children;
    const QString self = QString::number(::getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isProcess = false;
        const pid_t pid = entry.toInt(&isProcess);
        if (!isProcess)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...": the name may hold anything but ends at the last ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self.toLatin1())
            children.insert(pid, fields.at(0).isEmpty() ? '?' : fields.at(0).at(0));
    }
    return children;
}

// In a child: the program started with the mount that never answers, its
// drive chosen, and the program ended.
int chooseHangingDriveInChild(const QStringList &arguments)
{
    const QString root = arguments.value(0);
    testing::Program program;
    const int row = testing::controls(program.form).driveList.findData(root);
    if (row <= 0)
        return 4;
    testing::controls(program.form).driveList.setCurrentIndex(row);
    reliability::report(QStringLiteral("prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    return 0;
}

} // namespace

class MountsTest : public QObject {
    Q_OBJECT
private slots:
    // The window comes up with the mount listed and never asked; choosing it,
    // from the drive list or as a folder of the directory list, says that it
    // does not answer after a bounded wait, and the lists stay usable.
    void aMountThatNeverAnswersIsListedAndNotEntered()
    {
        SKIP_WITHOUT_HANGING_MOUNT();
        const HangingMount mount;
        const QString &root = mount.root();
        QTRY_VERIFY(mounted(root));

        const Watchdog watchdog("the program with a mount that never answers", StartLimit);
        testing::Program program;
        app::MainWindow &form = program.form;
        const int row = testing::controls(form).driveList.findData(root);
        QVERIFY(row > 0);
        const QString folderBefore = testing::controls(form).folderList.path();

        testing::controls(form).driveList.setCurrentIndex(row);
        QCOMPARE(testing::controls(form).driveList.drive(), root);
        QCOMPARE(testing::controls(form).folderList.path(), folderBefore);
        QCOMPARE(program.t.boxes.prompts(), QStringList{root + QStringLiteral("没有响应,请稍后再试!")});

        // Its parent lists it without asking it anything.
        QVERIFY(program.openFolder(mount.parent()));
        const QAbstractItemModel *folders = testing::controls(form).folderList.model();
        const QModelIndexList found =
            folders->match(folders->index(0, 0), Qt::DisplayRole, QStringLiteral("nas"), 1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        testing::controls(form).folderList.setCurrentIndex(found.at(0));
        QTest::keyClick(&testing::controls(form).folderList, Qt::Key_Return);
        QCOMPARE(testing::controls(form).folderList.path(), mount.parent());
        QCOMPARE(program.t.boxes.prompts().size(), 2);
        QCOMPARE(program.t.boxes.prompts().at(1), root + QStringLiteral("没有响应,请稍后再试!"));

        // A file on it dropped on the window is said the same way, and nothing of it is shown.
        const QString dropped = root + QStringLiteral("/photo.jpg");
        QVERIFY(testing::dropOn(testing::controls(form).pane, *testing::filesDragged({QUrl::fromLocalFile(dropped)}))
                    .accepted);
        QCOMPARE(program.t.boxes.prompts().size(), 3);
        QCOMPARE(program.t.boxes.prompts().at(2), dropped + QStringLiteral("没有响应,请稍后再试!"));
        QCOMPARE(testing::controls(form).folderList.path(), mount.parent());
    }

    // A request the file system has taken and never answers holds whoever
    // made it, even against a kill: the program that asked must still end.
    void theProgramEndsWhileTheMountStillHangs()
    {
        SKIP_WITHOUT_HANGING_MOUNT();
        const HangingMount mount;
        const QString &root = mount.root();
        QTRY_VERIFY(mounted(root));
        const reliability::ChildRun run = reliability::runChild(QStringLiteral("choose-hanging-drive"), {root}, 30000);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QCOMPARE(run.fact(QStringLiteral("prompts")), root + QStringLiteral("没有响应,请稍后再试!"));
    }

    // The child that asked the mount is held by it; once the mount lets it
    // go, it is reaped by itself: no zombie stays, though the program never
    // asks that volume again.
    void aProbeHeldByTheMountIsReapedWhenLetGo()
    {
        SKIP_WITHOUT_HANGING_MOUNT();
        std::optional<HangingMount> mount(std::in_place);
        const QString root = mount->root();
        QTRY_VERIFY(mounted(root));
        const Watchdog watchdog("the program with a mount that never answers", StartLimit);
        testing::Program program;
        const QMap<pid_t, char> before = childrenOfThisProgram();
        testing::controls(program.form)
            .driveList.setCurrentIndex(testing::controls(program.form).driveList.findData(root));
        QCOMPARE(program.t.boxes.prompts(), QStringList{root + QStringLiteral("没有响应,请稍后再试!")});
        QList<pid_t> probes;
        const QList<pid_t> children = childrenOfThisProgram().keys();
        for (const pid_t pid : children) {
            if (!before.contains(pid))
                probes.append(pid);
        }
        QCOMPARE(probes.size(), 1);

        mount.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!childrenOfThisProgram().contains(probes.at(0)), testing::hangLimitMs(20000));
    }

    // The kernel's report of a change is followed while the program runs:
    // a volume mounted appears, one unmounted goes, the choice that stays
    // raises nothing. The stick is mounted inside a volume of the test's own,
    // which is then the drive that holds where the stick was.
    void drivesFollowTheSystemsMounts()
    {
        if (!ownMountsUnavailable.isEmpty())
            QSKIP(qPrintable(ownMountsUnavailable));
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(disk));
        QVERIFY(::mount("veskarin-test", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m") == 0);
        const auto unmountDisk = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
        const QString stick = disk + QStringLiteral("/stick");
        QVERIFY(QDir().mkdir(stick));
        testing::Program program;
        app::MainWindow &form = program.form;
        QTRY_VERIFY(testing::controls(form).driveList.findData(disk) > 0);
        testing::controls(form).driveList.setDrive(QStringLiteral("/"));
        QSignalSpy changes(&testing::controls(form).driveList, &widgets::DriveList::driveChanged);
        const QString folderBefore = testing::controls(form).folderList.path();

        QVERIFY(::mount("veskarin-test", QFile::encodeName(stick).constData(), "tmpfs", 0, "size=1m") == 0);
        QTRY_VERIFY(testing::controls(form).driveList.findData(stick) > 0);
        QCOMPARE(testing::controls(form).driveList.drive(), QStringLiteral("/"));
        QCOMPARE(changes.count(), 0);

        testing::controls(form).driveList.setCurrentIndex(testing::controls(form).driveList.findData(stick));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(testing::controls(form).driveList.drive(), stick);
        QCOMPARE(testing::controls(form).folderList.path(), stick);
        QVERIFY(program.openFolder(folderBefore));

        QVERIFY(::umount2(QFile::encodeName(stick).constData(), MNT_DETACH) == 0);
        QTRY_COMPARE(testing::controls(form).driveList.findData(stick), -1);
        QCOMPARE(testing::controls(form).driveList.drive(), disk);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(testing::controls(form).folderList.path(), folderBefore);
        QVERIFY(program.t.boxes.shown.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Before any thread starts: a process of several threads cannot leave
    // its mount namespace. A child works in the namespace of the tests.
    if (argc < 2 || std::strcmp(argv[1], "--child") != 0)
        enterOwnMountNamespace();
    MountsTest test;
    return reliability::runTestsOrChild(argc, argv, test,
                                        {{QStringLiteral("choose-hanging-drive"), chooseHangingDriveInChild}});
}

#include "tst_mounts.moc"
