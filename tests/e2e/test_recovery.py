# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A program ended by SIGTERM with unsaved edits in the viewer keeps the text
in the state folder, not over the file; the next start says where it is and,
on 是, shows it in the viewer. A start with a file on the command line opens
that file first, and only then offers the kept text."""

import glob
import os
import signal
import tempfile

from veskarin_e2e import App, Failure, click, press, run, showing, text_of, type_text, wait_for


def test(binary):
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as state:
        path = os.path.join(folder, "notes.txt")
        original = "第一行 first line\n".encode("utf-8")
        with open(path, "wb") as f:
            f.write(original)
        environment = {"XDG_STATE_HOME": state}

        app = App(binary, folder, environment)
        try:
            files = app.find(name="文件")
            click(app.list_row("notes.txt", files))
            viewer = app.window(path)
            text = app.find(root=viewer, name="文本")
            wait_for(lambda: "first line" in text_of(text), what="the text in the viewer")
            click(text)
            press("ctrl+End")
            type_text("typed before the kill")
            wait_for(lambda: "typed before the kill" in text_of(text), what="the typed text")
            app.process.send_signal(signal.SIGTERM)
            app.process.wait(timeout=30)
            if app.process.returncode != -signal.SIGTERM:
                raise Failure(f"the program ended with {app.process.returncode}, not by SIGTERM")
        finally:
            app.stop()

        copies = glob.glob(os.path.join(state, "veskarin", "*.txt"))
        if len(copies) != 1:
            raise Failure(f"expected one kept text, found {copies}")
        with open(copies[0], "rb") as f:
            kept = f.read()
        if kept != original + b"typed before the kill":
            raise Failure(f"the kept text is {kept!r}")
        with open(path, "rb") as f:
            if f.read() != original:
                raise Failure("the file itself changed")

        other = os.path.join(folder, "other.txt")
        with open(other, "w", encoding="utf-8") as f:
            f.write("opened from the command line\n")
        app = App(binary, folder, environment, arguments=[other])
        try:
            offer = app.alert_with("上次未保存的文字已保存在")
            # While the offer is up, the file named is open already.
            viewer = app.window(other)
            text = app.find(root=viewer, name="文本")
            wait_for(lambda: "opened from the command line" in text_of(text), what="the file named, in the viewer")
            # 取消: asked again at the next start.
            click(app.button_in(offer, "取消"))
            wait_for(lambda: not showing(offer), what="the offer to close")
        finally:
            app.stop()

        app = App(binary, folder, environment)
        try:
            offer = app.alert_with("上次未保存的文字已保存在")
            if not any(copies[0] in text_of(node) for node in [offer] + app.find_all(root=offer)):
                raise Failure("the offer does not say where the text is")
            click(app.button_in(offer, "是"))
            viewer = app.window(copies[0])
            wait_for(lambda: showing(viewer), what="the kept text in the viewer")
            text = app.find(root=viewer, name="文本")
            wait_for(lambda: "typed before the kill" in text_of(text), what="the kept text")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
