// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark program: measures the windows' own code paths against the
// bare work they stand on, in the same run and on the same data.
//
//   veskarin-bench [--quick] [--only TEXT] [--cache DIR]
//   veskarin-bench --child memory-picture PATH 0|1 | memory-text PATH
#include "app/language.h"
#include "app/startup.h"
#include "datacache.h"
#include "harness.h"
#include "suite.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <functional>
#include <thread>

namespace {

struct Options {
    bool quick = false;
    QString only;
    QString cache;
    QStringList child;
};

Options parse(int argc, char *argv[])
{
    Options options;
    options.cache = qEnvironmentVariableIsSet("VESKARIN_BENCH_CACHE")
                        ? qEnvironmentVariable("VESKARIN_BENCH_CACHE")
                        : QStringLiteral(VESKARIN_BENCH_SOURCE_DIR "/cache");
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QStringLiteral("--quick"))
            options.quick = true;
        else if (argument == QStringLiteral("--only") && i + 1 < argc)
            options.only = QString::fromLocal8Bit(argv[++i]);
        else if (argument == QStringLiteral("--cache") && i + 1 < argc)
            options.cache = QString::fromLocal8Bit(argv[++i]);
        else if (argument == QStringLiteral("--child")) {
            for (++i; i < argc; ++i)
                options.child.append(QString::fromLocal8Bit(argv[i]));
        }
    }
    return options;
}

QString firstLineWith(const QString &file, const QByteArray &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return {};
}

void printMachine(const Options &options)
{
    const QString cpu = firstLineWith(QStringLiteral("/proc/cpuinfo"), "model name");
    bench::progress(QStringLiteral("Veskarin benchmarks, %1 run, %2")
                        .arg(options.quick ? QStringLiteral("quick") : QStringLiteral("full"),
                             QDateTime::currentDateTime().toString(Qt::ISODate)));
    bench::progress(QStringLiteral("machine: %1 cores (nproc), CPU \"%2\", %3, Qt %4, load average %5")
                        .arg(std::thread::hardware_concurrency())
                        .arg(cpu, QSysInfo::prettyProductName(), QString::fromLatin1(qVersion()),
                             firstLineWith(QStringLiteral("/proc/loadavg"), "").section(QLatin1Char(' '), 0, 2)));
    bench::progress(QStringLiteral("data cache: ") + options.cache);
}

// Qt's notes about the offscreen screen and about fonts without OpenType
// tables say nothing about the figures; everything else is passed on.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("OpenType support missing")) ||
        message.contains(QStringLiteral("does not support raise()")) ||
        message.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

// A benchmark that fails is reported and the others still run.
void guarded(const QString &name, const std::function<void()> &run)
{
    try {
        run();
    } catch (const std::exception &error) {
        bench::progress(QStringLiteral("**%1 failed: %2**").arg(name, QString::fromUtf8(error.what())));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    const Options options = parse(argc, argv);
    bench::DataCache cache(options.cache);
    // The program looks for recovery copies of unsaved texts at its start:
    // a user's own would ask a question in the middle of a measurement.
    const QTemporaryDir noRecoveryCopies;
    if (options.child.isEmpty())
        qputenv("XDG_STATE_HOME", QFile::encodeName(noRecoveryCopies.path()));
    if (options.child.isEmpty()) {
        // Children inherit the same offscreen screen.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(cache.offscreenScreenConfig()));
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    }
    // The Chinese interface, with Qt's Chinese translations, as a Chinese desktop starts the program.
    app::Translations translations(app::Language::Chinese);
    QApplication application(argc, argv);
    translations.install();
    app::prepareApplication();
    if (!options.child.isEmpty())
        return bench::runChild(options.child);

    printMachine(options);
    // The main window lists the folder it starts in: an empty one, so that the start costs the same every time.
    QDir::setCurrent(cache.emptyDirectory());
    bench::Report report;
    bench::Program program;
    bench::Suite suite{cache, report, program, options.quick, options.only, QCoreApplication::applicationFilePath()};
    guarded(QStringLiteral("start-up"), [&] { bench::runStartupBenchmarks(suite); });
    guarded(QStringLiteral("pictures"), [&] { bench::runPictureBenchmarks(suite); });
    guarded(QStringLiteral("new picture formats"), [&] { bench::runNewFormatBenchmarks(suite); });
    guarded(QStringLiteral("zoom"), [&] { bench::runZoomBenchmarks(suite); });
    guarded(QStringLiteral("slideshow"), [&] { bench::runSlideshowBenchmarks(suite); });
    guarded(QStringLiteral("listing"), [&] { bench::runListingBenchmarks(suite); });
    guarded(QStringLiteral("watched folder"), [&] { bench::runWatchBenchmarks(suite); });
#ifdef VESKARIN_BENCH_HAVE_TEXT
    guarded(QStringLiteral("text"), [&] { bench::runTextBenchmarks(suite); });
    guarded(QStringLiteral("find"), [&] { bench::runFindBenchmarks(suite); });
#else
    bench::progress(QStringLiteral("text viewer not built yet: the text benchmarks are left out"));
#endif
    guarded(QStringLiteral("memory"), [&] { bench::runMemoryBenchmarks(suite); });
    report.printTable();
    report.printGrowth();
    report.writeGrowthChart(options.cache + QStringLiteral("/growth.gp"),
                            options.cache + QStringLiteral("/growth.png"));
    return 0;
}
