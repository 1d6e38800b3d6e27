# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""On a desktop of two screens, a 1280-pixel primary one beside a 1024-pixel
one, the window manager opens the main window on the smaller screen (where
the pointer is), and the grey pane is sized from that screen: 1024 pixels
less the column of controls (2200 twips, 147 pixels at 96 dpi).

The test runs an X server of its own, as wide as both screens, with the two
screens made as RandR monitors and openbox placing new windows under the
pointer, so that the session's own screen stays as the other tests expect."""

import os
import subprocess
import sys
import tempfile

from veskarin_e2e import Failure, Skip, run, start_x_server, wait_for

LARGE = (1280, 1024)
SMALL = (1024, 768)
GREY = (0x80, 0x80, 0x80)


def quiet(command, env):
    return subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def window_geometry(env):
    """The main window's place and size, from the window manager's view."""
    found = subprocess.run(["xdotool", "search", "--name", "^Ondrelle$"], env=env, capture_output=True, text=True)
    ids = found.stdout.split()
    if not ids:
        return None
    shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ids[-1]], env=env, capture_output=True,
                           text=True)
    values = dict(line.split("=", 1) for line in shown.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def window_manager_running(env):
    """Whether a window manager has announced itself on the root window."""
    shown = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True)
    return shown.returncode == 0 and "window id" in shown.stdout


def row_of_pixels(env, x, y, width):
    """One row of the screen, as RGB triples (ImageMagick's PPM output)."""
    data = subprocess.run(["import", "-window", "root", "-crop", f"{width}x1+{x}+{y}", "-depth", "8", "ppm:-"], env=env,
                          capture_output=True, check=True).stdout
    # "P6\n<width> <height>\n255\n" then the pixels.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    pixels = data[at + 1:]
    return [tuple(pixels[i:i + 3]) for i in range(0, len(pixels) - 2, 3)]


def test(binary):
    openbox_config = "/etc/xdg/openbox/rc.xml"
    if not os.path.exists(openbox_config):
        raise Skip(f"no openbox configuration to start from ({openbox_config})", installed=True)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    for variable in ("QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        env.pop(variable, None)
    processes = []
    with tempfile.TemporaryDirectory() as folder:
        try:
            width = LARGE[0] + SMALL[0]
            # Kept from resetting when its last client goes, which would drop the monitors.
            server, display = start_x_server("-screen", "0", f"{width}x{LARGE[1]}x24", "-nolisten", "tcp", "-dpi",
                                             "96", "-noreset")
            processes.append(server)
            env["DISPLAY"] = display
            # The small screen takes the server's one output; the large one is the primary.
            if not quiet(["xrandr", "--setmonitor", "small", f"{SMALL[0]}/271x{SMALL[1]}/203+{LARGE[0]}+0", "screen"],
                         env) or not quiet(["xrandr", "--setmonitor", "*large",
                                            f"{LARGE[0]}/338x{LARGE[1]}/271+0+0", "none"], env):
                raise Failure("the two screens could not be made")
            with open(openbox_config) as f:
                config = f.read().replace("<monitor>Primary</monitor>", "<monitor>Mouse</monitor>")
            rc = os.path.join(folder, "rc.xml")
            with open(rc, "w") as f:
                f.write(config)
            processes.append(subprocess.Popen(["openbox", "--config-file", rc], env=env,
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_for(lambda: window_manager_running(env), timeout=20, what="openbox to manage the screen")
            subprocess.run(["xdotool", "mousemove", str(LARGE[0] + 300), "300"], env=env, check=True)
            # No text kept from another run is offered at the start.
            program = subprocess.Popen([binary], cwd=folder, env=dict(env, XDG_STATE_HOME=folder),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            processes.append(program)

            def maximised_on_small():
                geometry = window_geometry(env)
                return geometry is not None and geometry[0] >= LARGE[0] and geometry[2] == SMALL[0]

            try:
                wait_for(maximised_on_small, timeout=20, what="the main window maximised on the small screen")
            except Failure:
                raise Failure(f"the main window is at {window_geometry(env)}")
            x, y, window_width, height = window_geometry(env)
            # Below the column of controls the pane's grey runs from the
            # window's left edge to the pane's right edge, once it is drawn.
            expected = 877  # 1024 less 2200 twips (147 pixels)
            grey = []

            def pane_drawn():
                row = row_of_pixels(env, x, y + height - 120, window_width)
                pixels = 0
                while pixels < len(row) and row[pixels] == GREY:
                    pixels += 1
                grey.append(pixels)
                return abs(pixels - expected) <= 8

            try:
                wait_for(pane_drawn, timeout=20, what="the grey pane")
            except Failure:
                raise Failure(f"the pane is {grey[-1]} pixels wide on the {SMALL[0]}-pixel screen, not {expected}")
        finally:
            for process in reversed(processes):
                process.kill()
                process.wait(timeout=10)


if __name__ == "__main__":
    run(test)
