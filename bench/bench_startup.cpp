// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "references.h"
#include "suite.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Measures how long fresh processes take from exec to their first painted window, and reports each
// time beside a reference. timeStart does the measuring: it spawns a program with its standard
// output on a pipe and stops the clock when the first bytes arrive. runStartupBenchmarks picks the
// folders and pictures, and passes timeStart in pairs of lambdas to measurePair, one for the
// program and one for its reference. Depending on the benchmark, the reference is a minimal
// window, an empty start plus a bare decode, or an empty start plus a folder listing.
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
    // These actions run in the child in the order they are added. The write end has to become
    // standard output before both pipe descriptors are closed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const QByteArray where = QFile::encodeName(directory);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    const QByteArray path = QFile::encodeName(program);
    // Without an argument the second entry is already the null that ends the list, so the program
    // gets its path alone. The pointers lead into path, which has to live until posix_spawn
    // returns.
    char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(argument), nullptr};

    const double start = now();
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not search PATH, so the caller passes a
    // full path. That also keeps the path valid after the child's change of directory.
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program.toStdString());
    }
    // The parent has closed its own write end by now, so a child that exits without a word ends
    // the wait at once: poll reports the hang-up and read returns 0, which counts as not painted.
    // A silent child that keeps running is given 60 seconds.
    pollfd ready{out[0], POLLIN, 0};
    char said[16] = {};
    const bool painted = poll(&ready, 1, 60000) == 1 && ::read(out[0], said, sizeof said) > 0;
    // Taken before the child is waited for, so its shutdown is not part of the start.
    const double seconds = now() - start;
    ::close(out[0]);
    // A child that hangs would otherwise keep waitpid below waiting without end.
    if (!painted)
        kill(pid, SIGKILL);
    // The child is reaped on success too, so that it has ended before the next measurement starts
    // and leaves no zombie. A signal that interrupts the wait just repeats it.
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
    // The empty folder carries 1 here, and the benchmarks below test for that value to recognise
    // it.
    double files;
};

struct StartPicture {
    // Becomes the end of the benchmark's name, so it has to match the text that
    // runStartupBenchmarks asks suite.wants about.
    QString kind;
    PictureSize size;
    QString path;
    // Decodes path in this process. It holds references to locals of runStartupBenchmarks and must
    // not outlive them.
    std::function<void()> bareDecode;
    QString bareName;
};

// A picture on the command line of a fresh process, until the pane has
// painted it: everything a first picture pays that a warm process does not
// (the page faults of its buffer, the libraries' first use) shows here,
// against the empty start plus the picture's bare decode in a warm process.
void firstPictureFromExec(Suite &suite, const QString &ours, const QString &empty, const StartPicture &picture)
{
    const QByteArray argument = QFile::encodeName(picture.path);
    const Pair pair = measurePair([&] { return timeStart(ours, empty, argument.constData()); },
                                  [&] {
                                      // The clock covers the decode and the start together only in
                                      // appearance: timeStart returns its own seconds, and now() -
                                      // start adds what has passed since the decode began.
                                      const double start = now();
                                      picture.bareDecode();
                                      return timeStart(ours, empty) + (now() - start);
                                  },
                                  {4.0, 5, 15});
    suite.report.add({QStringLiteral("First paint of a picture from exec, ") + picture.kind, picture.size.label,
                      picture.size.pixels(), Unit::Seconds, pair.ours, pair.reference,
                      QStringLiteral("empty start + ") + picture.bareName, 1.0,
                      QStringLiteral("the file on the command line, fitting off, until the pane painted it")});
}

} // namespace

void runStartupBenchmarks(Suite &suite)
{
    const QString fromExec = QStringLiteral("First paint of a picture from exec");
    // Either kind is enough to fetch both files from the cache; the loop below then runs just the
    // kinds that were asked for.
    if (suite.wants(fromExec + QStringLiteral(", JPEG")) || suite.wants(fromExec + QStringLiteral(", PNG"))) {
        const QString here = QCoreApplication::applicationDirPath();
        const QString ours = here + QStringLiteral("/veskarin-bench-start");
        const PictureSize jpegSize = jpegSizes().back();
        const PictureSize pngSize = pngSizes()[1];
        // Both decoders write into this one buffer, and it lives through all runs, so its memory
        // can be used again from one decode to the next.
        std::vector<unsigned char> reused;
        const QString jpeg = suite.cache.jpeg(jpegSize.width, jpegSize.height);
        const QString png = suite.cache.png(pngSize.width, pngSize.height);
        const std::vector<StartPicture> pictures{
            {QStringLiteral("JPEG"), jpegSize, jpeg, [&] { (void)reference::decodeJpeg(jpeg, &reused); },
             QStringLiteral("tjDecompress2 full decode")},
            {QStringLiteral("PNG"), pngSize, png, [&] { (void)reference::decodePng(png, reused); },
             QStringLiteral("libpng full decode")}};
        for (const StartPicture &picture : pictures)
            if (suite.wants(fromExec + QStringLiteral(", ") + picture.kind))
                firstPictureFromExec(suite, ours, suite.cache.emptyDirectory(), picture);
    }

    const QString benchmark = QStringLiteral("Start-up until the main window painted");
    const QString labelled = QStringLiteral("Start-up against a window with a Chinese label");
    const QString listed = QStringLiteral("Start-up in a folder against start-up + listing");
    // Leaves before the large listing folders are asked of the cache when none of the three
    // benchmarks is wanted.
    if (!suite.wants(benchmark) && !suite.wants(labelled) && !suite.wants(listed))
        return;
    const QString here = QCoreApplication::applicationDirPath();
    const QString ours = here + QStringLiteral("/veskarin-bench-start");
    const QString minimal = here + QStringLiteral("/veskarin-bench-minimal");
    const QString empty = suite.cache.emptyDirectory();
    // The empty folder has to stay first, because the labelled benchmark takes its label from
    // places.front().
    std::vector<StartPlace> places{{QStringLiteral("empty folder"), empty, 1}};
    // The main window lists the folder it starts in, so the folder's size is the work that grows.
    for (const int files : suite.quick ? std::vector<int>{10000} : std::vector<int>{10000, 100000})
        places.push_back(
            {QStringLiteral("folder of %1 files").arg(files), suite.cache.listingDirectory(files), double(files)});
    if (suite.wants(benchmark))
        for (const StartPlace &place : places) {
            // Both programs start in the same folder, so the place itself is no difference between
            // them.
            const Pair pair = measurePair([&] { return timeStart(ours, place.directory); },
                                          [&] { return timeStart(minimal, place.directory); }, {3.0, 7, 15});
            suite.report.add({benchmark, place.label, 0, Unit::Seconds, pair.ours, pair.reference,
                              QStringLiteral("minimal Qt Widgets window"), place.files == 1 ? 1.5 : 0.0,
                              QStringLiteral("exec until the first paint, offscreen")});
        }
    // Both windows pay for finding the CJK faces: what is left is the start's own.
    if (suite.wants(labelled)) {
        const Pair pair = measurePair([&] { return timeStart(ours, empty); },
                                      [&] { return timeStart(minimal, empty, "--chinese-label"); }, {3.0, 7, 15});
        suite.report.add({labelled, places.front().label, 0, Unit::Seconds, pair.ours, pair.reference,
                          QStringLiteral("minimal window + one Chinese QLabel"), 1.1,
                          QStringLiteral("exec until the first paint, offscreen")});
    }
    // A big folder should cost the start no more than listing it costs the running program.
    if (suite.wants(listed))
        for (const StartPlace &place : places) {
            // The empty folder is already part of the reference, so it has nothing to be compared
            // with here.
            if (place.files == 1)
                continue;
            QString problem;
            const int files = int(place.files);
            // With an empty start of 0.20 s and a listing of 0.10 s the reference is 0.20 + 1.1 ×
            // 0.10 = 0.31 s. The listing is timed in the running program, the start in a new
            // process for each run.
            const Pair pair = measurePair(
                [&] { return timeStart(ours, place.directory); },
                [&] { return timeStart(ours, empty) + 1.1 * timeListing(suite, files, problem); }, {4.0, 7, 15});
            suite.report.add({listed, place.label, place.files, Unit::Seconds, pair.ours, pair.reference,
                              QStringLiteral("start-up in an empty folder + 1.1 × listing the folder"), 1.0,
                              problem.isEmpty() ? QStringLiteral("listing: folderList set until fileList painted")
                                                : QStringLiteral("**") + problem + QStringLiteral("**")});
        }
}

} // namespace bench
