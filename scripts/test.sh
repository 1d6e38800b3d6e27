#!/usr/bin/env bash
# Builds with warnings as errors and runs every test: the in-process tests
# offscreen, then the end-to-end tests of the real binary in one shared
# X server, window manager and accessibility bus.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARIN_TEST_BUILD:-$here/build-test}
"$here/scripts/install-deps.sh"
jobs=$(nproc)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKARIN_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"

status=0
# In-process tests: no display, so Qt starts no private message bus per test.
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    ctest -L unit -j"$jobs" --output-on-failure) || status=1
"$here/scripts/e2e-session.sh" bash -c "cd '$build' && ctest -L e2e --output-on-failure" || status=1

# Our own parsers fuzzed for a bounded time (skipped without clang).
"$here/scripts/fuzz.sh" 30 || status=1

# The in-process tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
VESKARIN_ASAN_BUILD=${VESKARIN_ASAN_BUILD:-$here/build-test-asan} "$here/scripts/sanitize.sh" || status=1
exit $status
