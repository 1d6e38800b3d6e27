# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Automatic reading, at one second a line, moves the caret down through a
long text in the viewer until it is switched off."""

import os
import tempfile
import time

from veskarin_e2e import App, Failure, click, run, wait_for


def caret(node):
    return node.queryText().caretOffset


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "long.txt")
        with open(path, "w", encoding="utf-8") as f:
            for i in range(400):
                f.write(f"第{i}行 line {i}\n")
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            click(app.list_row("long.txt", files))
            viewer = app.window(path)
            text = app.find(root=viewer, name="文本")

            click(app.find(root=viewer, name="时间设置", role="push button"))
            app.enter_interval("1")
            app.activate(path)

            click(app.find(root=viewer, name="自动看书", role="push button"))
            app.find(root=viewer, name="停止看书", role="push button")
            start = caret(text)
            wait_for(lambda: caret(text) > start + 10, timeout=8, interval=0.2,
                     what="the caret to move down by itself")
            click(app.find(root=viewer, name="停止看书", role="push button"))
            app.find(root=viewer, name="自动看书", role="push button")
            stopped = caret(text)
            time.sleep(2.5)
            if caret(text) != stopped:
                raise Failure("the caret kept moving after auto-reading was switched off")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
