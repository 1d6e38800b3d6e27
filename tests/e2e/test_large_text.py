# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A text of several megabytes opens after the large-file question, shows its
first lines and then the whole text, and closes without a save question when
nothing was edited: the text arriving is no edit of the user's. The file is
left as it was. (How soon the first screen shows is measured in bench/.)"""

import os
import tempfile

from veskarin_e2e import App, Failure, click, run, showing, wait_for


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "长篇.txt")
        line = "第{0}行 line {0}: 天下大势,分久必合,合久必分。\n"
        text = "".join(line.format(n) for n in range(200000))
        content = text.encode("utf-8")
        with open(path, "wb") as f:
            f.write(content)
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            click(app.list_row("长篇.txt", files))
            question = app.alert_with("文件很大")
            click(app.button_in(question, "是"))
            viewer = app.window(path, timeout=20)
            wait_for(lambda: showing(viewer), what="the viewer")
            box = app.find(root=viewer, name="文本").queryText()
            first = line.format(0)
            wait_for(lambda: box.getText(0, len(first)) == first, timeout=20,
                     what=f"the first line in the viewer (it shows {box.getText(0, len(first))!r})")
            wait_for(lambda: box.characterCount == len(text), timeout=60,
                     what=f"the whole text, {len(text)} characters (the viewer has {box.characterCount})")
            last = line.format(199999)
            if box.getText(len(text) - len(last), len(text)) != last:
                raise Failure(f"the text ends in {box.getText(len(text) - len(last), len(text))!r}, not its last line")

            click(app.find(root=viewer, name="关闭文件", role="push button"))
            # A save question would keep the viewer open until it is answered.
            wait_for(lambda: not showing(viewer), timeout=20, what="the viewer to close without a question")
            if app.alert_now("是否保存"):
                raise Failure("closing an unedited text asked whether to save it")
            with open(path, "rb") as f:
                if f.read() != content:
                    raise Failure("the file changed although nothing was edited")
            if not app.running():
                raise Failure("the program ended with the viewer")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
