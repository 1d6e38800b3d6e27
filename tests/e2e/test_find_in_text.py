# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Ctrl+F in the text viewer opens the find window; the word typed there and
Enter select its first match in the text, F3 the next one, and Esc closes the
window. Finding is no edit: the viewer closes without a save question and the
file is left as it was."""

import os
import tempfile

import pyatspi

from veskarin_e2e import App, Failure, click, press, run, showing, type_text, wait_for

LINES = "春眠不觉晓, spring sleep\n处处闻啼鸟, birds everywhere\n夜来风雨声, wind and rain at night, spring\n"


def selection(box):
    if box.getNSelections() < 1:
        return None
    return tuple(box.getSelection(0))


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "诗.txt")
        content = LINES.encode("utf-8")
        with open(path, "wb") as f:
            f.write(content)
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            click(app.list_row("诗.txt", files))
            viewer = app.window(path, timeout=20)
            wait_for(lambda: showing(viewer), what="the viewer")
            text = app.find(root=viewer, name="文本")
            click(text)
            press("ctrl+f")
            find = app.window("查找")
            wait_for(lambda: showing(find), what="the find window")
            field = app.find(root=find, name="查找内容")
            wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED),
                     what="the find field to have the focus")
            type_text("spring")
            press("Return")
            box = text.queryText()
            # "spring" first at 7 and, after two line breaks of one character each, at 75.
            wait_for(lambda: selection(box) == (7, 13), what=f"'spring' selected at 7 (selection {selection(box)})")
            press("F3")
            wait_for(lambda: selection(box) == (75, 81), what=f"the next 'spring' at 75 (selection {selection(box)})")
            press("Escape")
            wait_for(lambda: not showing(find), what="the find window to close")

            click(app.find(root=viewer, name="关闭文件", role="push button"))
            wait_for(lambda: not showing(viewer), timeout=20, what="the viewer to close without a question")
            if app.alert_now("是否保存"):
                raise Failure("finding in a text made it count as edited")
            with open(path, "rb") as f:
                if f.read() != content:
                    raise Failure("the file changed although nothing was edited")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
