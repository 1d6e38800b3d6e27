"""The slideshow, with its interval set to one second through the interval
dialog, shows every picture of the folder in turn and passes over the text."""

import os
import tempfile
import time

from veskarin_e2e import App, click, name_of, png, role_name, run, wait_for, walk


def labels(app):
    return {name_of(n) for n in walk(app.node) if role_name(n) == "label"}


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        pictures = ["p1.png", "p2.png", "p3.png"]
        for i, name in enumerate(pictures):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(png(30 + 10 * i, 20, (50 * i, 100, 150)))
        with open(os.path.join(folder, "words.txt"), "w") as f:
            f.write("no picture here\n")
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            click(app.find(name="自动看图设置", role="push button"))
            app.enter_interval("1")
            wait_for(lambda: not any(role_name(n) == "dialog" for n in walk(app.node)), what="the dialog to close")

            click(app.find(name="自动看图"))
            app.find(name="停止看图")
            seen = set()

            def all_seen():
                seen.update(labels(app) & set(pictures))
                return seen == set(pictures)

            wait_for(all_seen, timeout=12, interval=0.05, what=f"every picture's name in turn (saw {seen})")
            click(app.find(name="停止看图"))
            app.find(name="自动看图")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
