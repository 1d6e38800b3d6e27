// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace bench {

// Times two sides of a benchmark against each other, reduces the samples to medians and turns the
// results into console text and a gnuplot script. A measuring function repeats its runs within a
// budget and hands the samples to summarize(); the resulting Stats go into a Row, which derives
// its ratio and verdict from the medians. Report::add() prints and stores each row, and the table,
// growth lines and chart are later built from those stored rows, so they cover only what was added
// before the call.
Stats summarize(std::vector<double> samples)
{
    Stats stats;
    // No samples gives a zeroed Stats, which also keeps front() and back() below from touching an
    // empty vector.
    if (samples.empty())
        return stats;
    // The vector is the function's own copy, so the caller's samples keep their order.
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An even count averages the middle two: 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
    stats.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    stats.low = samples.front();
    stats.high = samples.back();
    stats.runs = int(n);
    return stats;
}

double now()
{
    using namespace std::chrono;
    // Only differences between two calls mean anything; the steady clock is not moved by changes
    // to the system time.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Both sides get the same number of samples. Exceptions from either run pass through to the
// caller, and the samples taken so far are lost.
Pair measurePair(const Run &ours, const Run &reference, RunBudget budget)
{
    (void)ours();
    (void)reference();
    std::vector<double> a, b;
    double spent = 0;
    // maxRuns overrules minRuns, which overrules the time. With the default budget, rounds of 1.5
    // s stop after 3 (4.5 s spent), rounds of 0.5 s after 8 (4 s) and rounds of 0.1 s at the limit
    // of 11.
    while (int(a.size()) < budget.maxRuns && (int(a.size()) < budget.minRuns || spent < budget.seconds)) {
        const double x = ours();
        const double y = reference();
        a.push_back(x);
        b.push_back(y);
        // Adds the times the runs report, so set-up they leave out does not use up the budget.
        spent += x + y;
    }
    return {summarize(a), summarize(b)};
}

// Same warm-up and stopping rule as measurePair(), but the budget is spent by one side alone.
Stats measureOne(const Run &run, RunBudget budget)
{
    (void)run();
    std::vector<double> a;
    double spent = 0;
    while (int(a.size()) < budget.maxRuns && (int(a.size()) < budget.minRuns || spent < budget.seconds)) {
        a.push_back(run());
        spent += a.back();
    }
    return summarize(a);
}

double Row::ratio() const
{
    // A reference median of zero, as in a default Stats, yields 0 instead of a division by zero.
    return reference.median > 0 ? ours.median / reference.median : 0;
}

bool Row::meetsTarget() const
{
    if (!hasTarget())
        return true;
    // The direction depends on the unit: at a ratio of 1.1 against a target of 1.2, a time meets
    // it and a rate misses it.
    return unit == Unit::PerSecond ? ratio() >= target : ratio() <= target;
}

QString formatValue(double value, Unit unit)
{
    switch (unit) {
    case Unit::Seconds:
        // The thresholds are in seconds: 0.00025 reads "250 µs", 0.00523 "5.23 ms", 0.0523 "52.3
        // ms" and 2.5 "2.50 s".
        if (value < 0.001)
            return QString::number(value * 1e6, 'f', 0) + QStringLiteral(" µs");
        if (value < 1)
            return QString::number(value * 1e3, 'f', value < 0.01 ? 2 : 1) + QStringLiteral(" ms");
        return QString::number(value, 'f', 2) + QStringLiteral(" s");
    case Unit::PerSecond:
        return QString::number(value, 'f', 0) + QStringLiteral("/s");
    case Unit::Megabytes:
        return QString::number(value, 'f', 1) + QStringLiteral(" MiB");
    }
    return {};
}

QString formatStats(const Stats &stats, Unit unit)
{
    // One run has no spread to show, so the figure stands alone.
    if (stats.runs <= 1)
        return formatValue(stats.median, unit);
    // Half the range as a percentage of the median: low 0.9, high 1.1 and median 1.0 give ±10%.
    const double spread = stats.median > 0 ? (stats.high - stats.low) / 2 / stats.median * 100 : 0;
    return formatValue(stats.median, unit) + QStringLiteral(" ±") + QString::number(spread, 'f', 0) +
           QStringLiteral("%");
}

namespace {

QString verdict(const Row &row)
{
    if (!row.hasTarget())
        return QStringLiteral("—");
    const QString limit = (row.unit == Unit::PerSecond ? QStringLiteral("≥ ") : QStringLiteral("≤ ")) +
                          QString::number(row.target, 'g', 3) + QStringLiteral("×");
    return limit + (row.meetsTarget() ? QStringLiteral(" met") : QStringLiteral(" **missed**"));
}

QString tableLine(const Row &row)
{
    // The single arg() call fills all places in one pass, so a "%1" inside a name or note is left
    // as it is.
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6× | %7 | %8 |")
        .arg(row.benchmark, row.size, formatStats(row.ours, row.unit), row.referenceName,
             formatStats(row.reference, row.unit), QString::number(row.ratio(), 'f', 2), verdict(row), row.note);
}

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Without the flush, output to a pipe or file would sit in the buffer during a long run.
    std::fflush(stdout);
}

} // namespace

void progress(const QString &line)
{
    printLine(QStringLiteral("  ") + line);
}

void Report::add(Row row)
{
    // Must come before the move below, which may leave the row's strings empty.
    progress(tableLine(row));
    rows_.push_back(std::move(row));
}

void Report::printTable() const
{
    printLine(QString());
    printLine(QStringLiteral("| benchmark | size | ours (median ±half-range) | reference | reference figure | ratio | "
                             "target | note |"));
    printLine(QStringLiteral("|---|---|---|---|---|---|---|---|"));
    // Grouped by benchmark, in the order the benchmarks first appeared.
    QStringList order;
    for (const Row &row : rows_)
        if (!order.contains(row.benchmark))
            order.append(row.benchmark);
    for (const QString &benchmark : order)
        for (const Row &row : rows_)
            if (row.benchmark == benchmark)
                printLine(tableLine(row));
}

namespace {

// The rows of each benchmark measured at several sizes, smallest first, in the order measured.
std::vector<std::vector<const Row *>> rowsBySize(const std::vector<Row> &rows)
{
    // The map sorts by name, so the order of first appearance is kept in a separate list.
    std::map<QString, std::vector<const Row *>> byBenchmark;
    QStringList order;
    for (const Row &row : rows) {
        // Rows without an amount of work have nothing to scale against and stay out of the growth
        // figures.
        if (row.work <= 0)
            continue;
        // Has to be tested before operator[] below creates the entry.
        if (!byBenchmark.count(row.benchmark))
            order.append(row.benchmark);
        // The pointers refer into the caller's vector and are valid only while it is not changed.
        byBenchmark[row.benchmark].push_back(&row);
    }
    std::vector<std::vector<const Row *>> grouped;
    for (const QString &name : std::as_const(order))
        if (byBenchmark[name].size() >= 2)
            grouped.push_back(byBenchmark[name]);
    return grouped;
}

QString gnuplotString(QString text)
{
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too.
    return QLatin1Char('"') +
           text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

QString unitLabel(Unit unit)
{
    switch (unit) {
    case Unit::Seconds:
        return QStringLiteral("seconds");
    case Unit::PerSecond:
        return QStringLiteral("per second");
    case Unit::Megabytes:
        return QStringLiteral("MiB");
    }
    return {};
}

} // namespace

// Writes the script only; gnuplot draws the chart when the script is run. With no benchmark at two
// sizes, or a script file that cannot be opened, it returns without a message.
void Report::writeGrowthChart(const QString &script, const QString &chart) const
{
    const auto grouped = rowsBySize(rows_);
    if (grouped.empty())
        return;
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    const int columns = int(std::min<std::size_t>(4, grouped.size()));
    // Rounds up: five benchmarks give 4 columns and 2 rows, hence a canvas of 2080 by 800 below.
    const int panelRows = int((grouped.size() + columns - 1) / columns);
    out << "# Drawn by bench/run.sh with gnuplot: each benchmark measured at several sizes.\n";
    for (std::size_t i = 0; i < grouped.size(); ++i) {
        // Each benchmark becomes an inline data block, $d0, $d1 and so on, with the columns work,
        // ours, reference and size label that the plot commands below refer to by number.
        out << "$d" << i << " << EOD\n";
        for (const Row *row : grouped[i])
            out << QString::number(row->work, 'g', 10) << ' ' << QString::number(row->ours.median, 'g', 6) << ' '
                << QString::number(row->reference.median, 'g', 6) << ' ' << gnuplotString(row->size) << '\n';
        out << "EOD\n";
    }
    out << "set terminal pngcairo size " << columns * 520 << ',' << panelRows * 400
        << " noenhanced font 'Noto Sans,10' background '#ffffff'\n";
    out << "set output " << gnuplotString(chart) << '\n';
    out << "set multiplot layout " << panelRows << ',' << columns << '\n';
    out << "set logscale xy\nset grid\nset key below box\nset format y '%g'\nset xtics rotate by -30\n";
    out << "set offsets graph 0.08, graph 0.08, graph 0.1, graph 0.1\n";
    for (std::size_t i = 0; i < grouped.size(); ++i) {
        const Row &first = *grouped[i].front();
        out << "set title " << gnuplotString(first.benchmark) << '\n';
        out << "set ylabel " << gnuplotString(unitLabel(first.unit)) << '\n';
        out << "plot $d" << i << " using 1:2:xtic(4) with linespoints lw 2 pt 7 title 'ours', $d" << i
            << " using 1:3 with linespoints lw 2 pt 5 dt 2 title " << gnuplotString(first.referenceName) << '\n';
    }
    out << "unset multiplot\n";
}

void Report::printGrowth() const
{
    printLine(QString());
    printLine(QStringLiteral("Growth with the work (cost per unit at the largest size / at the smallest):"));
    printLine(QString());
    for (const std::vector<const Row *> &rows : rowsBySize(rows_)) {
        const QString &name = rows.front()->benchmark;
        const Row &small = *rows.front();
        const Row &large = *rows.back();
        const auto perUnit = [](const Row &r, const Stats &s) {
            // A rate is work done per second: its cost per unit is the inverse.
            return r.unit == Unit::PerSecond ? 1.0 / s.median : s.median / r.work;
        };
        // Above 1 means dearer per unit: 1000 files in 0.01 s and 10000 in 0.2 s give 2.00. A rate
        // falling from 100 to 50 per second gives 2.00 as well.
        const double ours = perUnit(large, large.ours) / perUnit(small, small.ours);
        const double reference = perUnit(large, large.reference) / perUnit(small, small.reference);
        const double workGrowth = large.work / small.work;
        QString line = QStringLiteral("- %1, %2 → %3 (work ×%4): ours ×%5 per unit, reference ×%6 per unit")
                           .arg(name, small.size, large.size, QString::number(workGrowth, 'g', 3),
                                QString::number(ours, 'f', 2), QString::number(reference, 'f', 2));
        // The case of both sides growing is tested first, so the bold remark is left for growth
        // the reference does not share. From 0.77 to 1.3 no remark is added.
        if (ours > 1.3 && reference > 1.3)
            line += QStringLiteral(" — ours grows faster than the work, as the reference does (the machine's caches)");
        else if (ours > 1.3)
            line += QStringLiteral(" — **ours grows faster than the work**");
        else if (ours < 0.77)
            line += QStringLiteral(" — ours has a fixed cost that the larger work amortises");
        printLine(line);
    }
}

} // namespace bench
