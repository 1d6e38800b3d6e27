// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Some faults can only be seen from outside the process that suffers them: a
// kill in the middle of a save, the memory a decode takes, a user without the
// superuser's rights. The test programs that need that run themselves again
// as a child ("--child <scenario> <arguments>"), which reports what it saw as
// "key=value" lines on its standard output.

#include "support/skips.h"
#include "support/watchdog.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace reliability {

constexpr uid_t NobodyId = 65534;

// In the child: one fact for the parent to read.
inline void report(const QString &key, const QString &value)
{
    std::fprintf(stdout, "%s=%s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}
inline void report(const QString &key, qint64 value)
{
    report(key, QString::number(value));
}
inline void report(const QString &key, bool value)
{
    report(key, QString::fromLatin1(value ? "yes" : "no"));
}

// A "VmRSS:" or "VmHWM:" figure of this process, in kilobytes.
inline qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
inline qint64 residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}
inline qint64 peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}

// A child that has not finished by then hangs.
constexpr int ChildWatchdogMs = testing::hangLimitMs(60000);

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QMap<QString, QString> facts;
    QByteArray errors;

    [[nodiscard]] QString fact(const QString &key) const { return facts.value(key); }
    [[nodiscard]] bool ranToTheEnd() const { return finished && exitStatus == QProcess::NormalExit && exitCode == 0; }
};

inline QMap<QString, QString> factsIn(const QByteArray &output)
{
    QMap<QString, QString> facts;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            facts.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return facts;
}

inline QStringList childArguments(const QString &scenario, const QStringList &arguments)
{
    return QStringList{QStringLiteral("--child"), scenario} + arguments;
}

// Runs a scenario of this test program in a child process. The watchdog
// kills a child that hangs; the run then counts as not finished.
inline ChildRun runChild(const QString &scenario, const QStringList &arguments, int watchdogMs = ChildWatchdogMs,
                         const QStringList &wrapper = {})
{
    QProcess child;
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << childArguments(scenario, arguments);
    child.start(command.takeFirst(), command);
    ChildRun run;
    if (!child.waitForStarted(watchdogMs))
        return run;
    run.finished = child.waitForFinished(watchdogMs);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitCode();
    run.exitStatus = child.exitStatus();
    run.facts = factsIn(child.readAllStandardOutput());
    run.errors = child.readAllStandardError();
    return run;
}

// The command that runs a child as the unprivileged user "nobody", empty when
// this program is no superuser and so is an ordinary user already.
inline QStringList asOrdinaryUser()
{
    if (::geteuid() != 0)
        return {};
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(NobodyId),
            QStringLiteral("--regid=%1").arg(NobodyId), QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

// Why a child cannot run as an ordinary user here, or "" when it can.
inline QString ordinaryUserUnavailable()
{
    const ChildRun probe = runChild(QStringLiteral("whoami"), {}, ChildWatchdogMs, asOrdinaryUser());
    if (!probe.ranToTheEnd())
        return QStringLiteral("cannot run this test program as an ordinary user (setpriv to uid %1): %2")
            .arg(NobodyId)
            .arg(QString::fromLocal8Bit(probe.errors.left(300)));
    if (probe.fact(QStringLiteral("uid")) == QLatin1String("0"))
        return QStringLiteral("the child still runs as the superuser");
    return {};
}

// Whether what stands in the way of an ordinary user's child is only the
// tool that makes one, which the install script provides.
inline bool ordinaryUserToolMissing()
{
    return ::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// Skips the test, from the test function itself, when `why`
// (ordinaryUserUnavailable()) says no child can run as an ordinary user.
#define SKIP_WITHOUT_ORDINARY_USER(why)                                                                                \
    do {                                                                                                               \
        if (!(why).isEmpty()) {                                                                                        \
            if (reliability::ordinaryUserToolMissing())                                                                \
                SKIP_UNLESS_INSTALLED_IS_REQUIRED(why);                                                                \
            QSKIP(qPrintable(why));                                                                                    \
        }                                                                                                              \
    } while (false)

using ChildScenarios = QMap<QString, std::function<int(const QStringList &)>>;

// The main function of a test program that also serves as its own child.
inline int runTestsOrChild(int argc, char **argv, QObject &tests, const ChildScenarios &scenarios)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--child")) {
        if (arguments[2] == QLatin1String("whoami")) {
            report(QStringLiteral("uid"), qint64(::getuid()));
            return 0;
        }
        const auto scenario = scenarios.find(arguments[2]);
        if (scenario == scenarios.end())
            return 3;
        return (*scenario)(arguments.mid(3));
    }
    return QTest::qExec(&tests, argc, argv);
}

} // namespace reliability
