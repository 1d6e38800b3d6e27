#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks (Release, in build-bench or $VESKARIN_BENCH_BUILD) and runs them. Arguments go
# to the benchmark program: --quick (the two smaller sizes only), --only TEXT
# (the benchmarks whose name contains TEXT), --cache DIR.
# The data is generated once into bench/cache (or $VESKARIN_BENCH_CACHE).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${VESKARIN_BENCH_BUILD:-$here/build-bench}"

# libjpeg-turbo's own API and libpng are the references the pictures are measured against.
# gnuplot draws the growth chart.
"$here/scripts/install-deps.sh" --packages libturbojpeg0-dev libpng-dev gnuplot-nox
"$here/scripts/install-deps.sh" --runtime-only

cmake -S "$here" -B "$build" -DVESKARIN_BENCH=ON -DVESKARIN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target veskarin-bench veskarin-bench-start veskarin-bench-minimal >/dev/null

cache="${VESKARIN_BENCH_CACHE:-$here/bench/cache}"
mkdir -p "$cache"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
rm -f "$cache/growth.gp"
revision=$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$here" status --porcelain -- src 2>/dev/null)" ]; then
    revision="$revision, with uncommitted changes in src/"
fi
{
    echo "  source: $revision"
    "$build/bench/veskarin-bench" --cache "$cache" "$@"
} | tee "$cache/last-run.md"
echo "(this output is kept in $cache/last-run.md)"
# The growth of each benchmark over its sizes, drawn beside the README after a full run.
if [ -f "$cache/growth.gp" ]; then
    gnuplot "$cache/growth.gp"
    if [ $# -eq 0 ]; then
        cp "$cache/growth.png" "$here/bench/growth.png"
        echo "(the growth chart is in bench/growth.png)"
    else
        echo "(the growth chart of this partial run is in $cache/growth.png)"
    fi
fi
