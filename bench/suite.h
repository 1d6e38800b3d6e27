// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datacache.h"
#include "harness.h"
#include "program.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace bench {

// What every benchmark needs: the data, the report, the program in process,
// and which sizes and benchmarks this run covers.
struct Suite {
    DataCache &cache;
    Report &report;
    Program &program;
    bool quick = false;
    QString only;     // run only the benchmarks whose name contains this
    QString selfPath; // this program, for the measurements made in a child process

    [[nodiscard]] bool wants(const QString &benchmark) const
    {
        return only.isEmpty() || benchmark.contains(only, Qt::CaseInsensitive);
    }
    // A quick run keeps the two smaller of the three sizes.
    template <class T> [[nodiscard]] std::vector<T> sizes(const std::vector<T> &all) const
    {
        if (!quick || all.size() < 3)
            return all;
        return {all.begin(), all.begin() + 2};
    }
};

struct PictureSize {
    int width;
    int height;
    QString label;
    [[nodiscard]] double pixels() const { return double(width) * double(height); }
};

struct TextSize {
    std::int64_t bytes;
    QString label;
};

// 3:2 photographs of 2, 12 and 24 megapixels; PNGs of 4, 12 (4:3, as a camera takes them) and 64 megapixels.
[[nodiscard]] const std::vector<PictureSize> &jpegSizes();
[[nodiscard]] const std::vector<PictureSize> &pngSizes();
// 1, 10 and 100 MB of mixed Chinese and ASCII lines.
[[nodiscard]] const std::vector<TextSize> &textSizes();

void runPictureBenchmarks(Suite &suite);
// HEIC, AVIF, JPEG XL and camera RAW previews (bench_newformats.cpp).
void runNewFormatBenchmarks(Suite &suite);
// A zoom step on a large picture until painted (bench_zoom.cpp).
void runZoomBenchmarks(Suite &suite);
void runSlideshowBenchmarks(Suite &suite);
void runListingBenchmarks(Suite &suite);
void runWatchBenchmarks(Suite &suite);
void runTextBenchmarks(Suite &suite);
void runFindBenchmarks(Suite &suite);
void runMemoryBenchmarks(Suite &suite);
void runStartupBenchmarks(Suite &suite);

// Seconds from setting folderList to the folder of `files` files until fileList has
// painted them; `problem` says what went wrong, if anything.
[[nodiscard]] double timeListing(Suite &suite, int files, QString &problem);

// The measurements that need a process of their own; `arguments` follow the
// sub-command's name. Returns the process's exit code.
int runChild(const QStringList &arguments);

} // namespace bench
