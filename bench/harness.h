// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bench {

// Median and spread of repeated runs of one measurement.
struct Stats {
    double median = 0;
    double low = 0;
    double high = 0;
    int runs = 0;
};
[[nodiscard]] Stats summarize(std::vector<double> samples);

// Wall-clock seconds since an arbitrary start, monotonic.
[[nodiscard]] double now();

// One measured run: returns the seconds it took (the function times itself,
// so that it can leave its set-up and clean-up out).
using Run = std::function<double()>;

struct RunBudget {
    double seconds = 4.0; // go on repeating until both sides together took this long
    int minRuns = 3;
    int maxRuns = 11;
};

// Runs ours and the reference alternately after one warm-up of each, so that
// a drift of the shared machine touches both sides alike.
struct Pair {
    Stats ours;
    Stats reference;
};
[[nodiscard]] Pair measurePair(const Run &ours, const Run &reference, RunBudget budget = {});
[[nodiscard]] Stats measureOne(const Run &run, RunBudget budget = {});

// How a row's figures read: seconds (lower is better), a rate (higher is
// better) or megabytes (lower is better).
enum class Unit { Seconds, PerSecond, Megabytes };

// One line of the report: our code path against the reference on the same data.
struct Row {
    QString benchmark;
    QString size;
    double work = 0; // files, bytes or pixels: what the cost should grow with
    Unit unit = Unit::Seconds;
    Stats ours;
    Stats reference;
    QString referenceName;
    double target = 0; // the ratio the row should meet; 0 when there is none
    QString note;

    [[nodiscard]] double ratio() const;
    [[nodiscard]] bool hasTarget() const { return target > 0; }
    [[nodiscard]] bool meetsTarget() const;
};

// Collects the rows, prints each as it is measured and the whole table at the end.
class Report {
public:
    void add(Row row);
    void printTable() const;
    // For each benchmark measured at several sizes: where our cost per unit of
    // work grows from the smallest to the largest size.
    void printGrowth() const;
    // The same growth as a gnuplot script that draws, for each such
    // benchmark, ours and the reference over the sizes (log-log), into `chart`.
    void writeGrowthChart(const QString &script, const QString &chart) const;
    [[nodiscard]] const std::vector<Row> &rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

[[nodiscard]] QString formatValue(double value, Unit unit);
[[nodiscard]] QString formatStats(const Stats &stats, Unit unit);

// Prints a line at once, so that a long run shows where it is.
void progress(const QString &line);

} // namespace bench
