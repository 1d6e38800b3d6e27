#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs each for a bounded time over a copy of its committed corpus. An input
# that makes a target fail is copied into fuzz/corpus/<target>/, so that the
# corpus replay test keeps failing on it until the fault is mended.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
# Without clang or its libFuzzer runtime the fuzzing is skipped, and said so;
# under the test command (VESKARIN_REQUIRE_INSTALLED set), whose install
# script provides both, that is a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
# Nothing fuzzed for want of what the install script provides: a failure
# under the test command, a skip said so elsewhere.
cannot_fuzz() {
    if [ -n "${VESKARIN_REQUIRE_INSTALLED:-}" ]; then
        echo "FAIL: $1, which scripts/install-deps.sh installs: nothing was fuzzed"
        exit 1
    fi
    echo "fuzzing skipped: $1"
    exit 0
}
command -v clang++ >/dev/null 2>&1 || cannot_fuzz "no clang (clang++ not found)"
# The runtime is packaged apart from clang, for each of its versions.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' >"$probe/probe.cpp"
clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >"$probe/log" 2>&1 ||
    cannot_fuzz "clang $(clang++ -dumpversion) links no libFuzzer (libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev): $(head -3 "$probe/log")"
jobs=${VESKARIN_JOBS:-$(nproc)}
build=${VESKARIN_FUZZ_BUILD:-$here/build-fuzz}
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKARIN_FUZZ=ON \
    -DVESKARIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_rtf fuzz_textcodec fuzz_jpeg fuzz_pictures
status=0
for target in rtf textcodec jpeg pictures; do
    work="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$work" "$crashes"
    cp -n "$here/fuzz/corpus/$target/"* "$work/" 2>/dev/null || true
    echo "fuzzing $target for ${seconds}s"
    # The outer limit only guards against a fuzzer that does not stop by itself.
    if ! timeout --kill-after=10 $((seconds + 60)) "$build/fuzz/fuzz_$target" -max_total_time="$seconds" \
        -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" "$work" \
        >"$build/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target found a failing input:"
        tail -30 "$build/fuzz_$target.log"
        for found in "$crashes"/*; do
            [ -f "$found" ] || continue
            cp "$found" "$here/fuzz/corpus/$target/$(basename "$found")"
            echo "added to the corpus: fuzz/corpus/$target/$(basename "$found")"
        done
        status=1
    else
        done_line=$(grep -E "Done [0-9]+ runs" "$build/fuzz_$target.log" | tail -1 || true)
        if [ -z "$done_line" ]; then
            echo "fuzz_$target stopped without saying how many inputs it ran:"
            tail -30 "$build/fuzz_$target.log"
            status=1
        else
            echo "fuzzed $target: ${done_line#Done }"
        fi
    fi
done
exit $status
