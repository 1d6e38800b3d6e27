# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""On the focused picture pane + zooms the picture a step (its size grows by
1.25), - zooms back, R turns it a quarter; a new picture starts at its own
size again."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, click_at, extents, png, press, run, wait_for


def size_of(node):
    e = extents(node)
    return (e.width, e.height)


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        for name, size in [("shown.png", (80, 48)), ("next.png", (40, 30))]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(png(*size, (30, 120, 200)))
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            item = app.list_row("shown.png", files)
            click(item)
            picture = app.find(name="图片")
            wait_for(lambda: size_of(picture) == (80, 48), what=f"the picture at its own size ({size_of(picture)})")
            # A click beside the small picture gives the pane the focus.
            pane = app.find(name="图片框")
            e = extents(pane)
            click_at(e.x + e.width - 40, e.y + e.height - 40)

            press("plus")
            wait_for(lambda: size_of(picture) == (100, 60), what=f"the picture a step larger ({size_of(picture)})")
            press("plus")
            wait_for(lambda: size_of(picture) == (125, 75), what=f"the picture two steps larger ({size_of(picture)})")
            press("minus")
            press("minus")
            wait_for(lambda: size_of(picture) == (80, 48), what=f"the picture back at its size ({size_of(picture)})")
            press("r")
            wait_for(lambda: size_of(picture) == (48, 80), what=f"the picture turned ({size_of(picture)})")

            press("plus")
            wait_for(lambda: size_of(picture) == (60, 100), what=f"the turned picture larger ({size_of(picture)})")
            click(app.list_row("next.png", files))
            wait_for(lambda: size_of(picture) == (40, 30), what=f"the next picture at its size ({size_of(picture)})")
            if not app.running():
                raise Failure("the program ended")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
