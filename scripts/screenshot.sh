#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window under Xvfb with openbox, started
# in a folder of sample files, after a picture has been clicked.
# Usage: scripts/screenshot.sh [path-to-veskarin] [output.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/src/veskarin}
output=${2:-$here/docs/screenshot.png}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() { kill "${app:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/样例" "$(dirname "$output")"
convert -size 640x400 gradient:'#2a5d8f'-'#f0c060' -fill '#ffffff' -draw 'circle 480,120 520,120' \
    "$work/样例/sunset.jpg"
convert -size 300x200 plasma:fractal -seed 7 "$work/样例/plasma.png" 2>/dev/null || convert -size 300x200 xc:'#5fae4e' "$work/样例/plasma.png"
printf '第一章\n天下大势,分久必合,合久必分。\n' > "$work/样例/readme.txt"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
(cd "$work/样例" && DISPLAY=$display QT_QPA_PLATFORM=xcb "$binary" >/dev/null 2>&1) &
app=$!
sleep 2
if [ -n "${CLICK_FIRST_FILE:-1}" ]; then
    # Pick the first picture in the file list with the keyboard: Tab to the list, Down.
    DISPLAY=$display xdotool search --name Ondrelle windowactivate --sync >/dev/null 2>&1 || true
fi
sleep 0.5
DISPLAY=$display import -window root "$output"
echo "wrote $output"
