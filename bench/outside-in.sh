#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The outside-in comparison: this program and other picture viewers from
# Debian (feh, nsxiv), each started with a picture on its command line on a
# 1920 x 1080 X screen (Xvfb, with openbox), timed from exec until the screen
# stopped changing (bench/outside-in.py), rounds interleaved.
#
#   bench/outside-in.sh [ROUNDS]      # 8 rounds unless told
#
# VESKARIN_COMPARE_WITH="NAME=COMMAND" adds another program to the rounds
# (an earlier build of this one, say).
#
# Builds the program (Release, in build-bench like run.sh) and takes the
# pictures from the benchmarks' data (bench/cache, made by run.sh); installs
# the viewers and the X tools it needs when they are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${VESKARIN_BENCH_BUILD:-$here/build-bench}"
rounds=${1:-8}

"$here/scripts/install-deps.sh" --packages feh nsxiv xvfb x11-utils openbox python3-xlib

cmake -S "$here" -B "$build" -DVESKARIN_BENCH=ON -DVESKARIN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target veskarin veskarin-bench >/dev/null
cache="${VESKARIN_BENCH_CACHE:-$here/bench/cache}"
jpeg="$cache/v2/photo-6000x4000-q90.jpg"
png="$cache/v2/picture-4000x3000.png"
heic="$cache/v2/phone-4032x3024-tiles-512.heic"
if [ ! -f "$jpeg" ] || [ ! -f "$png" ] || [ ! -f "$heic" ]; then
    # The benchmarks that use these pictures make them.
    "$build/bench/veskarin-bench" --cache "$cache" --only "First paint of a picture" >/dev/null
    "$build/bench/veskarin-bench" --cache "$cache" --only "grid HEIC (512² tiles), fitting off" >/dev/null
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -dpi 96 >"$work/xvfb.log" 2>&1 3>"$work/display" &
pids+=($!)
read -r -t 60 number <"$work/display"
export DISPLAY=":$number"
# Every program starts as a new user would: no settings, no recovery copies.
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# Until openbox manages the screen; the limit only ends a start that hangs.
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; source $(git -C "$here" rev-parse --short HEAD)"
pictures=("$jpeg" "$png" "$heic")
# A HEIC of one tile, once the HEIC benchmarks have made it.
[ -f "$cache/v2/photo-4200x2800.heic" ] && pictures+=("$cache/v2/photo-4200x2800.heic")
/usr/bin/python3 "$here/bench/outside-in.py" "$rounds" "${pictures[@]}" -- \
    "veskarin=$build/src/veskarin" ${VESKARIN_COMPARE_WITH:+"$VESKARIN_COMPARE_WITH"} "feh=/usr/bin/feh" \
    "nsxiv=/usr/bin/nsxiv"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
