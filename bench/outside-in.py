#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times pictures from the outside: each program started with the file on its
command line, from exec until the screen has stopped changing, as X sees it
(the Damage extension on the root window reports every drawing on the
screen). Run inside an X server with a window manager (bench/outside-in.sh
starts both).

    outside-in.py ROUNDS PICTURE... -- NAME=COMMAND...

Each round starts every program once on every picture, in turn, so that a
drift of the machine touches every program alike; the table gives, per
program and picture, the median, the fastest and the slowest of the rounds.
COMMAND is split on blanks; the picture's path is added at its end.
"""

import os
import select
import signal
import statistics
import subprocess
import sys
import time

from Xlib import display
from Xlib.ext import damage

# The screen is taken to have stopped changing once it has not changed for this long.
QUIET_SECONDS = 1.5
# A start that paints nothing for this long has failed.
GIVE_UP_SECONDS = 30.0


class Screen:
    def __init__(self):
        self.display = display.Display()
        if not self.display.has_extension("DAMAGE"):
            sys.exit("the X server has no Damage extension")
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.damage = self.root.damage_create(damage.DamageReportNonEmpty)
        self.display.flush()

    def changes_until_quiet(self, quiet, give_up, started):
        """The time of the last change of the screen once it has been quiet for
        `quiet` seconds (None when nothing changed within `give_up`)."""
        last = None
        while True:
            now = time.monotonic()
            deadline = (last if last is not None else started) + (quiet if last is not None else give_up)
            if now >= deadline:
                return last
            ready, _, _ = select.select([self.display.fileno()], [], [], deadline - now)
            if not ready and self.display.pending_events() == 0:
                continue
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == self.display.extension_event.DamageNotify:
                    last = time.monotonic()
                    # Reported again only once the damage so far is taken away.
                    self.display.damage_subtract(self.damage)
                    self.display.flush()

    def settle(self):
        self.changes_until_quiet(0.5, 0.5, time.monotonic())


def run_once(screen, command, picture):
    screen.settle()
    environment = dict(os.environ)
    started = time.monotonic()
    child = subprocess.Popen(command + [picture], env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    last = screen.changes_until_quiet(QUIET_SECONDS, GIVE_UP_SECONDS, started)
    os.killpg(child.pid, signal.SIGTERM)
    try:
        child.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.wait()
    return None if last is None else last - started


def main(arguments):
    if "--" not in arguments or len(arguments) < 4:
        sys.exit(__doc__)
    split = arguments.index("--")
    rounds = int(arguments[0])
    pictures = arguments[1:split]
    programs = [entry.split("=", 1) for entry in arguments[split + 1:]]
    screen = Screen()
    times = {(name, picture): [] for name, _ in programs for picture in pictures}
    for round_number in range(rounds):
        for picture in pictures:
            for name, command in programs:
                seconds = run_once(screen, command.split(), picture)
                if seconds is not None:
                    times[(name, picture)].append(seconds)
                shown = "nothing painted" if seconds is None else f"{seconds * 1000:.0f} ms"
                print(f"  {name}, {os.path.basename(picture)}: {shown}", file=sys.stderr, flush=True)
        print(f"round {round_number + 1} of {rounds} done", file=sys.stderr, flush=True)
    print("| picture | program | median | fastest | slowest | runs |")
    print("|---|---|---|---|---|---|")
    for picture in pictures:
        for name, _ in programs:
            runs = times[(name, picture)]
            if not runs:
                print(f"| {os.path.basename(picture)} | {name} | painted nothing | | | 0 |")
                continue
            print(f"| {os.path.basename(picture)} | {name} | {statistics.median(runs) * 1000:.0f} ms "
                  f"| {min(runs) * 1000:.0f} ms | {max(runs) * 1000:.0f} ms | {len(runs)} |")


if __name__ == "__main__":
    main(sys.argv[1:])
