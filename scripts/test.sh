#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds with warnings as errors and runs every test: the in-process tests
# offscreen, then the end-to-end tests of the real binary in one shared
# X server, window manager and accessibility bus, the fuzzers and the
# in-process tests under the sanitizers; at the end it says how many cases
# ran and which were skipped, and why.
#
# This is the command CI runs, so a run in which nothing ran, or in which
# something the install script provides was missing, is no pass: ctest fails
# when it finds no test, the summary fails a program that ran no row, and
# VESKARIN_REQUIRE_INSTALLED turns every skip for a missing tool or package
# (clang for the fuzzers, the packaging tools, libfuse3, ...) into a failure.
# Skips for what the machine is (no superuser, a kernel that refuses a mount)
# stay skips and are listed. The benchmarks are built, so that a change
# cannot break them unseen, but not run: speed is measured apart.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARIN_TEST_BUILD:-$here/build-test}
"$here/scripts/install-deps.sh"
export VESKARIN_REQUIRE_INSTALLED=1
# The program speaks the desktop's language; the tests expect its Chinese
# wherever they run (the English cases set their own language).
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
jobs=${VESKARIN_JOBS:-$(nproc)}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKARIN_WERROR=ON -DVESKARIN_TESTS=ON \
    -DVESKARIN_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs"

results="$build/test-results"
rm -rf "$results"
mkdir -p "$results"
# Every test's whole output goes into the results, for the summary's counts.
report() {
    reporting=(--no-tests=error --output-junit "$results/$1.xml" --test-output-size-passed 8388608
        --test-output-size-failed 8388608 --test-output-truncation middle)
}

status=0
# In-process tests: no display, so Qt starts no private message bus per test.
report unit
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    ctest -L unit -j"$jobs" --output-on-failure "${reporting[@]}") || status=1
report e2e
"$here/scripts/e2e-session.sh" bash -c 'cd "$0" && ctest -L e2e --output-on-failure "$@"' "$build" "${reporting[@]}" ||
    status=1

# Our own parsers fuzzed for a bounded time.
"$here/scripts/fuzz.sh" 30 2>&1 | tee "$results/fuzz.log" || status=1

# The in-process tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
report asan
VESKARIN_ASAN_BUILD=${VESKARIN_ASAN_BUILD:-$here/build-test-asan} "$here/scripts/sanitize.sh" "${reporting[@]}" ||
    status=1

python3 "$here/scripts/test-summary.py" --fuzz-log "$results/fuzz.log" "in-process tests=$results/unit.xml" \
    "end-to-end tests=$results/e2e.xml" "in-process tests under the sanitizers=$results/asan.xml" || status=1
exit $status
