# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The clipboard's text opens in the clipboard viewer; a pattern set through
the settings dialog filters the file list."""

import os
import subprocess
import tempfile
import time

from veskarin_e2e import App, Failure, click, press, run, showing, text_of, type_text, wait_for, walk


def put_on_clipboard(text):
    # xclip stays in the background as the clipboard's owner until another takes it.
    subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).communicate(text.encode())


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        for name in ["one.txt", "two.TXT", "picture.png", "notes.md"]:
            with open(os.path.join(folder, name), "w") as f:
                f.write("x\n")
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            put_on_clipboard("  剪贴板里的文字 clipboard words")
            click(app.find(name="查看剪贴板", role="push button"))
            viewer = app.window("查看剪贴板")
            box = app.find(root=viewer, name="剪贴板文本")
            wait_for(lambda: text_of(box) == "  剪贴板里的文字 clipboard words",
                     what=f"the clipboard's text in the viewer (saw {text_of(box)!r})")
            click(app.find(root=viewer, name="退出", role="push button"))
            wait_for(lambda: not showing(viewer), what="the viewer to close")

            click(app.find(name="选择文件格式", role="push button"))
            dialog = app.window("文件格式")
            field = app.find(root=dialog, name="文件格式", role="text")
            click(field)
            press("ctrl+a")
            type_text(" *.txt ")
            click(app.find(root=dialog, name="确定", role="push button"))
            files = app.find(name="文件")
            wait_for(lambda: sorted(app.list_items(files)) == ["one.txt", "two.TXT"],
                     what=f"only the text files listed (saw {app.list_items(files)})")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
