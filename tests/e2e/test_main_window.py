# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window comes up maximised with its controls, lists the folder it
was started in, and asks before quitting."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, run, showing, wait_for


def make_fixtures(folder):
    for name, data in [("a.txt", b"hello\n"), ("b.bmp", b"BM"), ("c.png", b"\x89PNG"), (".hidden", b"x")]:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    os.mkdir(os.path.join(folder, "sub"))


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        make_fixtures(folder)
        app = App(binary, folder)
        try:
            window = app.window("Ondrelle")
            # Maximised: the frame covers the screen's width.
            e = window.queryComponent().getExtents(0)
            screen_width = int(os.popen("xdpyinfo | awk '/dimensions/{print $2}'").read().split("x")[0])
            wait_for(lambda: window.queryComponent().getExtents(0).width >= screen_width - 2,
                     what=f"a maximised window (width {e.width} of {screen_width})")
            for caption in ["查看剪贴板", "自动看图设置", "选择文件格式", "看图设置", "帮助"]:
                app.find(name=caption, role="push button")
            app.find(name="自动看图")
            app.find(name="驱动器")
            app.find(name="目录")
            files = app.find(name="文件")
            wait_for(lambda: set(app.list_items(files)) >= {"a.txt", "b.bmp", "c.png", ".hidden"},
                     what=f"the fixtures in the file list (saw {app.list_items(files)})")
            if "sub" in app.list_items(files):
                raise Failure("the file list shows a directory")

            app.close_window("Ondrelle")
            box = app.alert_with("你确定要退出?")
            if app.window_title_of(box) != "Veskarin":
                raise Failure(f"the quit question is titled {app.window_title_of(box)!r}")
            click(app.button_in(box, "否"))
            wait_for(lambda: not showing(box), what="the question to close after No")
            if not app.running():
                raise Failure("answering No ended the program")
            # The window still there asks again when it is closed again.
            app.window("Ondrelle")

            app.close_window("Ondrelle")
            box = app.alert_with("你确定要退出?")
            click(app.button_in(box, "是"))
            wait_for(lambda: not app.running(), timeout=10, what="the program to end after Yes")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
