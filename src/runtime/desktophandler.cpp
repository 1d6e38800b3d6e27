// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/desktophandler.h"

#include "runtime/filenames.h"
#include "runtime/files.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

namespace runtime {

namespace {

// The desktop's tools are small programs that answer at once; one that takes
// longer than this is taken for one that will not answer.
constexpr int QueryTimeoutMs = 5000;
// An opener that finds nothing to start gives up within this; one that has
// started the application (or runs it in its own place) is still running.
constexpr long VerdictWaitMs = 1000;
// Enough of the file's start for every content rule of the type database.
constexpr qint64 TypeSampleBytes = 16 * 1024;

const QString QueryTool = QStringLiteral("xdg-mime");
const QString OpenTool = QStringLiteral("xdg-open");
// The type every file is; what handles it handles anything, so it says
// nothing about this file.
const QString AnyFile = QStringLiteral("application/octet-stream");

// The file's type by its name and first bytes, read as every file of the
// user's is read: nothing when it is no ordinary file that can be read.
std::optional<QMimeType> fileTypeOf(const QString &path)
{
    const int fd = openForReading(path);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const QByteArray head = file.read(TypeSampleBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QMimeDatabase().mimeTypeForFileNameAndData(QFileInfo(path).fileName(), head);
}

// Whether the desktop names a default application for the type: the query
// answers with the name of its desktop entry.
bool hasDefaultApplication(const QString &queryTool, const QString &type)
{
    QProcess query;
    query.setProgram(queryTool);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), type});
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start();
    if (!query.waitForFinished(QueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    const QByteArray answer = query.readAllStandardOutput().trimmed();
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 && answer.endsWith(".desktop") &&
           !answer.contains('\n');
}

// The type itself first, then the types it is a kind of (a handler of
// text/plain also reads a C source), as the desktop's opener falls back.
bool someApplicationHandles(const QString &queryTool, const QMimeType &type)
{
    QStringList candidates{type.name()};
    candidates += type.allAncestors();
    for (const QString &candidate : std::as_const(candidates)) {
        if (candidate != AnyFile && hasDefaultApplication(queryTool, candidate))
            return true;
    }
    return false;
}

bool passed(const timespec &deadline)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// In the intermediate child: how the opener ended within the wait. Only
// calls safe after fork() are made here.
char verdictOf(pid_t opener)
{
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += VerdictWaitMs / 1000;
    deadline.tv_nsec += (VerdictWaitMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000L;
    }
    while (true) {
        int status = 0;
        const pid_t ended = ::waitpid(opener, &status, WNOHANG);
        if (ended == opener)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 'y' : 'n';
        if ((ended < 0 && errno != EINTR) || passed(deadline))
            return 'y';
        const timespec pause{0, 10 * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
}

// Starts the opener in a session of its own, so that what it starts outlives
// this program, and waits a moment for its verdict: true when it ended
// content or still runs, false when it could not start or gave up.
bool openerAccepts(const QByteArray &opener, const QByteArray &url)
{
    char *const argv[] = {const_cast<char *>(opener.constData()), const_cast<char *>(url.constData()), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::setsid();
        const pid_t started = ::fork();
        if (started == 0) {
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(opener.constData(), argv);
            ::_exit(127);
        }
        const char verdict = started < 0 ? 'n' : verdictOf(started);
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &verdict, 1);
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    char verdict = 'n';
    ssize_t got = 0;
    do {
        got = ::read(report[0], &verdict, 1);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 1 && verdict == 'y';
}

} // namespace

bool openWithDesktopHandler(const QString &absolutePath)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const std::optional<QMimeType> type = fileTypeOf(absolutePath);
    const QString queryTool = QStandardPaths::findExecutable(QueryTool);
    const QString openTool = QStandardPaths::findExecutable(OpenTool);
    if (!type || !type->isValid() || queryTool.isEmpty() || openTool.isEmpty() ||
        !someApplicationHandles(queryTool, *type))
        return false;
    // The URL is made from the name's own bytes, which need not be UTF-8, and
    // holds nothing but URL characters: the opener, itself a shell script,
    // never sees the name as it is.
    const QByteArray url = "file://" + encodeFileName(absolutePath).toPercentEncoding("/");
    return openerAccepts(QFile::encodeName(openTool), url);
}

} // namespace runtime
