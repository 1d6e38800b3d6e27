#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and its in-process tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every in-process test (ctest -L unit).
# Usage: scripts/sanitize.sh [extra ctest arguments, e.g. -LE long]
# A build folder that holds no test fails the run rather than passing empty.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARIN_ASAN_BUILD:-$here/build-asan}
jobs=${VESKARIN_JOBS:-$(nproc)}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKARIN_WERROR=ON -DVESKARIN_SANITIZE=ON -DVESKARIN_TESTS=ON \
    >/dev/null
cmake --build "$build" -j"$jobs"
# Qt's own caches outlive main(), so leak checking would only report those.
cd "$build"
exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -L unit --no-tests=error -j"$jobs" --output-on-failure "$@"
