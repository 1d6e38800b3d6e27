# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Moving the keyboard focus into the file list opens nothing, also when the
first file is a program or a large file, at start-up and after a folder
change; the arrow keys then open the file they select. Right and middle
presses on an entry open nothing either."""

import os
import tempfile

import pyatspi

from veskarin_e2e import App, Failure, click, click_at, extents, png, press, run, text_of, walk, wait_for


def expect_no_message_box(app, after):
    try:
        box = app.alert_with("", timeout=1.5)
    except Failure:
        return
    said = [text_of(n) for n in walk(box) if text_of(n)]
    raise Failure(f"{after} brought up a message box: {said}")


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def tab_into_files_then_down(app, dirs, files, after, opened):
    """From the directory list into the file list: nothing opens; Down then opens the second file."""
    wait_for(lambda: focused(dirs), what="the focus in the directory list")
    press("Tab")
    wait_for(lambda: focused(files), what="the focus in the file list")
    expect_no_message_box(app, after)
    press("Down")
    app.find(name=opened, role="label")


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "a_run.exe"), "wb") as f:
            f.write(b"#!/bin/sh\nexit 0\n")
        picture = png(30, 20, (10, 200, 10))
        with open(os.path.join(folder, "b_picture.png"), "wb") as f:
            f.write(picture)
        os.mkdir(os.path.join(folder, "big"))
        with open(os.path.join(folder, "big", "a_big.dat"), "wb") as f:
            f.write(b"\0" * 2_100_000)
        small = png(20, 10, (10, 10, 200))
        with open(os.path.join(folder, "big", "b_small.png"), "wb") as f:
            f.write(small)

        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            dirs = app.find(name="目录")
            files = app.find(name="文件")
            wait_for(lambda: "a_run.exe" in app.list_items(files), what="the folder in the file list")

            # From the directory list into the file list, with a program first in it.
            click(app.list_row(os.path.basename(folder), dirs))
            tab_into_files_then_down(app, dirs, files, "Tab into the file list",
                                     f"b_picture.png  共有 {len(picture)}个字节")

            # Each button at a spot of its own: xdotool waits for the pointer to get there.
            program = extents(app.list_row("a_run.exe", files))
            for button, across in ((3, 0.3), (2, 0.6)):
                click_at(program.x + program.width * across, program.y + program.height / 2, button)
                expect_no_message_box(app, f"button {button} on the program")
            app.find(name=f"b_picture.png  共有 {len(picture)}个字节", role="label", timeout=1)

            # Into another folder, with a large file first in it.
            click(app.list_row("big", dirs), double=True)
            wait_for(lambda: app.list_items(files) == ["a_big.dat", "b_small.png"],
                     what=f"the new folder in the file list (saw {app.list_items(files)})")
            tab_into_files_then_down(app, dirs, files, "Tab into the file list after a folder change",
                                     f"b_small.png  共有 {len(small)}个字节")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
