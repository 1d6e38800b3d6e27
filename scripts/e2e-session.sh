#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside one X server (Xvfb), one window manager (openbox), one
# session bus and one accessibility bus, and stops them all afterwards,
# whatever the outcome.
set -uo pipefail
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime_dir"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# clients, so that two runs on one machine never share a server.
mkfifo "$runtime_dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -dpi 96 >"$runtime_dir/xvfb.log" 2>&1 3>"$runtime_dir/display" &
pids+=($!)
# The limit only ends a start that hangs; a server that dies first closes the pipe.
if ! read -r -t 60 number <"$runtime_dir/display" || [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$runtime_dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"
export XDG_RUNTIME_DIR="$runtime_dir"
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS
openbox >"$runtime_dir/openbox.log" 2>&1 &
pids+=($!)
launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
"$launcher" --launch-immediately >"$runtime_dir/atspi.log" 2>&1 &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge
# Each is waited for until it answers; the limit only ends a start that hangs.
ready() {
    local what=$1
    shift
    for _ in $(seq 600); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "$what did not start" >&2
    exit 1
}
ready "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
ready "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
"$@"
