# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""File names that look like markup are shown as they stand: in the question
before a program runs, in the large-file question and in the status text; a
path with "[*]" in it is the text viewer's caption as it stands."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, run, showing, text_of, walk, wait_for


def texts_in(box):
    return [text_of(n) for n in walk(box) if text_of(n)]


def answer_no(app, box):
    click(app.button_in(box, "否"))
    wait_for(lambda: not showing(box), what="the question to close")


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        program = "<font color=red>a.exe"
        with open(os.path.join(folder, program), "wb") as f:
            f.write(b"#!/bin/sh\nexit 0\n")
        large = "<h1>big.txt"
        with open(os.path.join(folder, large), "wb") as f:
            f.write(b"a line\n" * 300_000)
        marked = "notes[*].txt"
        with open(os.path.join(folder, marked), "wb") as f:
            f.write(b"first line\n")

        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")

            click(app.list_row(program, files))
            question = app.alert_with("你确定要执行")
            asked = f"你确定要执行{program}\n这将有可能使系统崩溃"
            if asked not in texts_in(question):
                raise Failure(f"the run question reads {texts_in(question)}, not {asked!r}")
            app.find(name=f"{program}  共有 17个字节", role="label")
            answer_no(app, question)

            click(app.list_row(large, files))
            question = app.alert_with("文件很大")
            asked = f"文件很大,{large}  共有 2100000个字节,是否继续?"
            if asked not in texts_in(question):
                raise Failure(f"the large-file question reads {texts_in(question)}, not {asked!r}")
            answer_no(app, question)

            click(app.list_row(marked, files))
            viewer = app.window(os.path.join(folder, marked))
            wait_for(lambda: showing(viewer), what="the viewer titled with the path as it stands")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
