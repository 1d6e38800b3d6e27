#include "suite.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

namespace {

// Seconds from starting the program in `directory` until it reports its
// first painted window.
double timeStart(const QString &program, const QString &directory, const char *argument = nullptr)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const QByteArray where = QFile::encodeName(directory);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    const QByteArray path = QFile::encodeName(program);
    char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(argument), nullptr};

    const double start = now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program.toStdString());
    }
    pollfd ready{out[0], POLLIN, 0};
    char said[16] = {};
    const bool painted = poll(&ready, 1, 60000) == 1 && ::read(out[0], said, sizeof said) > 0;
    const double seconds = now() - start;
    ::close(out[0]);
    if (!painted)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!painted)
        throw std::runtime_error(program.toStdString() + " did not paint a window");
    return seconds;
}

struct StartPlace {
    QString label;
    QString directory;
    double files;
};

} // namespace

void runStartupBenchmarks(Suite &suite)
{
    const QString benchmark = QStringLiteral("Start-up until the main window painted");
    if (!suite.wants(benchmark))
        return;
    const QString here = QCoreApplication::applicationDirPath();
    const QString ours = here + QStringLiteral("/veskarin-bench-start");
    const QString minimal = here + QStringLiteral("/veskarin-bench-minimal");
    std::vector<StartPlace> places{{QStringLiteral("empty folder"), suite.cache.emptyDirectory(), 1}};
    // The main window lists the folder it starts in, so the folder's size is the work that grows.
    for (const int files : suite.quick ? std::vector<int>{10000} : std::vector<int>{10000, 100000})
        places.push_back(
            {QStringLiteral("folder of %1 files").arg(files), suite.cache.listingDirectory(files), double(files)});
    for (const StartPlace &place : places) {
        const Pair pair = measurePair([&] { return timeStart(ours, place.directory); },
                                      [&] { return timeStart(minimal, place.directory); }, {3.0, 7, 15});
        suite.report.add({benchmark, place.label, 0, Unit::Seconds, pair.ours, pair.reference,
                          QStringLiteral("minimal Qt Widgets window"), place.files == 1 ? 1.5 : 0.0,
                          QStringLiteral("exec until the first paint, offscreen")});
    }
    // Where the start's extra time goes: a window that shows Chinese pays for the fonts too.
    const Pair labelled =
        measurePair([&] { return timeStart(ours, places.front().directory); },
                    [&] { return timeStart(minimal, places.front().directory, "--chinese-label"); }, {3.0, 7, 15});
    suite.report.add({QStringLiteral("Start-up against a window with a Chinese label"), places.front().label, 0,
                      Unit::Seconds, labelled.ours, labelled.reference,
                      QStringLiteral("minimal window + one Chinese QLabel"), 0.0,
                      QStringLiteral("context: the share of the start that finding CJK fonts takes")});
}

} // namespace bench
