// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Other programs started by the one spawner: the programs the user runs, the
// desktop's opener and its query tool each start clean, a file that cannot
// be run says so, and every child is reaped when it ends.

#include "support/desktoptools.h"
#include "support/files.h"
#include "support/watchdog.h"
#include "system/error.h"
#include "system/spawner.h"
#include "widgets/platform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lines of /proc/self/status that say how a process was started,
// written by the process itself into `record`.
QString recordStart(const QString &record)
{
    return QStringLiteral("exec /bin/grep -E '^(Pid|NSsid|SigIgn|SigBlk):' /proc/self/status > '%1'\n").arg(record);
}

// A field of such a record, as written; empty when it is missing.
QByteArray field(const QByteArray &record, const QByteArray &name)
{
    for (const QByteArray &line : record.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// While it lives, this program is as the desktop program is when it starts
// others: SIGXFSZ ignored (a full disk must fail a save, not end the
// program), SIGPIPE ignored, and a signal blocked in the starting thread.
class ProgramSignals {
public:
    ProgramSignals()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &fileSize_);
        ::sigaction(SIGPIPE, &ignore, &pipe_);
        sigset_t blocked;
        ::sigemptyset(&blocked);
        ::sigaddset(&blocked, SIGUSR1);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &mask_);
    }
    ~ProgramSignals()
    {
        ::sigaction(SIGXFSZ, &fileSize_, nullptr);
        ::sigaction(SIGPIPE, &pipe_, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    ProgramSignals(const ProgramSignals &) = delete;
    ProgramSignals &operator=(const ProgramSignals &) = delete;

private:
    struct sigaction fileSize_ {};
    struct sigaction pipe_ {};
    sigset_t mask_{};
};

bool isGone(pid_t pid)
{
    return !QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

// A shell script written into `dir` and started with its output captured;
// nothing when it cannot be written.
std::unique_ptr<sys::ChildProcess> startScript(const QTemporaryDir &dir, const QByteArray &script,
                                               const QList<QByteArray> &arguments = {})
{
    const QString program = dir.filePath(QStringLiteral("tool"));
    if (!testing::writeFile(program, "#!/bin/sh\n" + script) ||
        ::chmod(QFile::encodeName(program).constData(), 0755) != 0)
        return nullptr;
    sys::SpawnRequest request;
    request.program = QFile::encodeName(program);
    request.arguments = arguments;
    request.captureOutput = true;
    return std::unique_ptr<sys::ChildProcess>(sys::ChildProcess::start(request));
}

} // namespace

class SpawnerTest : public QObject {
    Q_OBJECT
private slots:
    // Whatever this program ignores or blocks, what it starts has every
    // signal at its default and none blocked, in a session it leads.
    void everyRoadStartsItsProgramClean_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("a program the user runs") << "program";
        QTest::newRow("the desktop's opener") << "opener";
        QTest::newRow("the desktop's query tool") << "query";
    }
    void everyRoadStartsItsProgramClean()
    {
        QFETCH(QString, road);
        testing::DesktopTools tools;
        const QString record = tools.dir.filePath(QStringLiteral("started"));
        const QString help = tools.dir.filePath(QStringLiteral("guide.hlp"));
        QVERIFY(testing::writeFile(help, "help text\n"));
        const QString program = tools.dir.filePath(QStringLiteral("program"));
        QVERIFY(testing::writeFile(program, "#!/bin/sh\n" + recordStart(record).toUtf8()));
        QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
        if (road == QLatin1String("query")) {
            tools.query(QStringLiteral("application/winhlp"), recordStart(record));
            tools.opener(QStringLiteral("exit 0\n"));
        } else {
            tools.query(QStringLiteral("application/winhlp"));
            tools.opener(recordStart(record));
        }

        widgets::QtPlatform platform;
        widgets::PendingQuestion asked;
        {
            const ProgramSignals programSignals;
            if (road == QLatin1String("program"))
                QVERIFY(platform.startProgram(program) > 0);
            else
                asked = platform.showHelp(help, [](bool) {});
        }
        QTRY_VERIFY_WITH_TIMEOUT(testing::readAll(record).contains("SigBlk"), testing::hangLimitMs(10000));
        const QByteArray started = testing::readAll(record);
        QCOMPARE(field(started, "SigIgn"), QByteArray("0000000000000000"));
        QCOMPARE(field(started, "SigBlk"), QByteArray("0000000000000000"));
        QVERIFY(!field(started, "Pid").isEmpty());
        QCOMPARE(field(started, "NSsid"), field(started, "Pid"));
    }

    // A program that ends is reaped at once, though nobody waits for it.
    void aStartedProgramLeavesNoZombie()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        QVERIFY(testing::writeFile(program, "#!/bin/sh\nexec /bin/sleep 60\n"));
        QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
        widgets::QtPlatform platform;
        const auto pid = pid_t(platform.startProgram(program));
        QVERIFY(pid > 0);
        QVERIFY(!isGone(pid));
        QVERIFY(::kill(pid, SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(isGone(pid), testing::hangLimitMs(10000));
    }

    // What cannot be run raises the error, so that the click offers the
    // file to the text viewer; nothing waits on a pipe in a program's place.
    void aFileThatCannotRunRaisesTheError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: made by the test itself
        QTest::addColumn<int>("mode");
        QTest::newRow("missing") << "missing" << QByteArray() << 0;
        QTest::newRow("not executable") << "plain" << QByteArray("#!/bin/sh\nexit 0\n") << 0644;
        QTest::newRow("executable text the system refuses") << "notes" << QByteArray("just words\n") << 0755;
        QTest::newRow("its interpreter missing") << "script" << QByteArray("#!/no/such/sh\n") << 0755;
        QTest::newRow("a pipe") << "pipe" << QByteArray() << 0755;
        QTest::newRow("a folder") << "folder" << QByteArray() << 0755;
    }
    void aFileThatCannotRunRaisesTheError()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QByteArray bytes = QFile::encodeName(path);
        if (name == QLatin1String("pipe"))
            QVERIFY(::mkfifo(bytes.constData(), mode_t(mode)) == 0);
        else if (name == QLatin1String("folder"))
            QVERIFY(::mkdir(bytes.constData(), mode_t(mode)) == 0);
        else if (!content.isEmpty())
            QVERIFY(testing::writeFile(path, content) && ::chmod(bytes.constData(), mode_t(mode)) == 0);
        widgets::QtPlatform platform;
        QVERIFY_THROWS_EXCEPTION(sys::Error, platform.startProgram(path));
    }

    // The spawner's own account of a child: its output, how it ended, and
    // the arguments as bytes that no shell reads.
    void aChildsOutputAndEndAreItsOwn_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("an argument a shell would read")
            << QByteArray("printf '%s' \"$1\"\n") << QByteArray("$(id) `id` ; 'x' \xff")
            << QByteArray("$(id) `id` ; 'x' \xff") << true;
        QTest::newRow("a failure") << QByteArray("echo partial\nexit 3\n") << QByteArray("a") << QByteArray("partial\n")
                                   << false;
        QTest::newRow("more than is kept") << QByteArray("/usr/bin/head -c 200000 /dev/zero\n") << QByteArray("a")
                                           << QByteArray(sys::ChildProcess::OutputLimit, '\0') << true;
    }
    void aChildsOutputAndEndAreItsOwn()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, output);
        QFETCH(bool, succeeded);
        QTemporaryDir dir;
        const std::unique_ptr<sys::ChildProcess> child = startScript(dir, script, {argument});
        QVERIFY(child);
        QTRY_VERIFY_WITH_TIMEOUT(child->hasEnded(), testing::hangLimitMs(10000));
        QCOMPARE(child->output(), output);
        QCOMPARE(child->succeeded(), succeeded);
    }

    // A child that writes without pause, or what it started and left holding
    // its output, costs the window a bounded read at a time: the window goes
    // on with its own events, what is kept of the output is kept, and the
    // child's end is told while what it left running still writes.
    void aChildWritingWithoutPauseLeavesTheWindowItsTurns_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("begins");
        QTest::addColumn<bool>("ends");
        QTest::newRow("the child") << QByteArray("exec /usr/bin/yes\n") << QByteArray("y\ny\n") << false;
        QTest::newRow("what it left running")
            << QByteArray("echo started\n/usr/bin/yes &\n") << QByteArray("started\n") << true;
    }
    void aChildWritingWithoutPauseLeavesTheWindowItsTurns()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, begins);
        QFETCH(bool, ends);
        QTemporaryDir dir;
        const std::unique_ptr<sys::ChildProcess> child = startScript(dir, script);
        QVERIFY(child);
        // What it started is in its session, whose group it leads.
        const pid_t session = child->pid();
        const auto endItAll = qScopeGuard([session] { ::kill(-session, SIGKILL); });
        int turns = 0;
        QTimer everyTurn;
        everyTurn.setInterval(0);
        connect(&everyTurn, &QTimer::timeout, this, [&] { ++turns; });
        everyTurn.start();
        QTRY_VERIFY_WITH_TIMEOUT(turns >= 1000 && child->hasEnded() == ends &&
                                     (ends || child->output().size() == sys::ChildProcess::OutputLimit),
                                 testing::hangLimitMs(20000));
        QVERIFY(child->output().startsWith(begins));
    }
};

QTEST_MAIN(SpawnerTest)
#include "tst_spawner.moc"
