# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The slideshow, with its interval set to one second through the interval
dialog, names every picture of the folder in turn, in the order the file
list shows them, and passes over the text among them: the picture after it
follows the picture before it, without a message, a viewer or a stop. (That
the step over the text takes no interval of its own is the in-process tests'
to show, on the slideshow's timer.)"""

import os
import tempfile

from veskarin_e2e import App, Failure, click, name_of, png, role_name, run, showing, wait_for, walk


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        pictures = ["p1.png", "p2.png", "p3.png"]
        for i, name in enumerate(pictures):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(png(30 + 10 * i, 20, (50 * i, 100, 150)))
        with open(os.path.join(folder, "words.txt"), "w") as f:
            f.write("no picture here\n")
        # The file list's order, which the slideshow follows: for these names
        # plain byte order.
        listed = sorted(os.listdir(folder))
        app = App(binary, folder)
        try:
            window = app.window("Ondrelle")
            # The status label: the one label that names no control yet.
            status = app.find(root=window, role="label", name="")
            click(app.find(name="自动看图设置", role="push button"))
            app.enter_interval("1")
            wait_for(lambda: not any(role_name(n) == "dialog" for n in walk(app.node)), what="the dialog to close")

            click(app.find(name="自动看图"))
            app.find(name="停止看图")
            # Each name the label shows, once for each time it comes. The
            # text is named for a moment only, and may not be seen.
            shown = []

            def two_rounds_named():
                name = name_of(status)
                if not shown or shown[-1] != name:
                    shown.append(name)
                return sum(1 for name in shown if name in pictures) >= 2 * len(pictures) + 1

            try:
                wait_for(two_rounds_named, timeout=30, interval=0.02, what="two rounds of pictures")
            except Failure as failure:
                raise Failure(f"{failure}; the label showed {shown}") from None
            app.find(name="停止看图")
            click(app.find(name="停止看图"))
            app.find(name="自动看图")

            # The start shows the first file without naming it; each step
            # names the next one of the list, round and round.
            steps = [listed[step % len(listed)] for step in range(1, 4 * len(listed))]
            seen = [name for name in shown if name in pictures]
            expected = [name for name in steps if name in pictures][:len(seen)]
            if seen != expected:
                raise Failure(f"the pictures came as {seen}, not as {expected} (the folder lists {listed})")
            others = set(shown) - set(pictures) - {"", "words.txt"}
            if others:
                raise Failure(f"the label named {sorted(others)} during the slideshow")
            if any(role_name(n) in ("alert", "dialog") and showing(n) for n in walk(app.node)):
                raise Failure("a message box is up after the slideshow")
            if any(name_of(n) == os.path.join(folder, "words.txt") for n in walk(app.node)):
                raise Failure("the text was opened in the viewer")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
