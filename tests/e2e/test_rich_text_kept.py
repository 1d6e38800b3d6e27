# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""An RTF document opened with "打开文件" shows its text with its footnote
after the body; saved unedited it stays byte for byte as it was, and saved
edited it is replaced by plain text only after the viewer has asked. Each
save is known to have happened by the file it leaves (a save puts a new file
in the old one's place), and No by the question asked again afterwards."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, focused, press, run, showing, text_of, type_text, wait_for

Document = (rb"{\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset134 \'cb\'ce\'cc\'e5;}}\f0 \'d6\'d0\'ce\'c4 body"
            rb"{\super\chftn}{\footnote \pard\plain {\super\chftn} the note}{\pict\pngblip 89504e47}\par}")
Shown = "中文 body[1]\n[脚注]\n[1] the note\n"
Question = "这是RTF格式的文件,保存为纯文本会丢失格式和图片,是否保存?"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def identity(path):
    """Which file the name stands for: a save replaces it with another."""
    status = os.stat(path)
    return status.st_dev, status.st_ino


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "notes.txt"), "w") as f:
            f.write("plain\n")
        document = os.path.join(folder, "document.rtf")
        with open(document, "wb") as f:
            f.write(Document)
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            row = app.list_row("notes.txt", files)
            click(row)
            viewer = app.window(os.path.join(folder, "notes.txt"))
            click(app.find(root=viewer, name="打开文件", role="push button"))
            # The open-file dialog takes a typed path in its name field, which has the focus.
            dialog = app.find(role="dialog", predicate=showing, timeout=15)
            app.find(root=dialog, role="text", predicate=focused, timeout=15)
            type_text(document)
            press("Return")
            viewer = app.window(document, timeout=15)
            text = app.find(root=viewer, name="文本")
            wait_for(lambda: text_of(text) == Shown, what=f"the document's text (saw {text_of(text)!r})")

            loaded = identity(document)
            click(app.find(root=viewer, name="保存文件", role="push button"))
            wait_for(lambda: identity(document) != loaded, what="the unedited save")
            if read(document) != Document:
                raise Failure(f"an unedited save changed the RTF file to {read(document)!r}")

            click(text)
            press("ctrl+End")
            type_text("more")
            wait_for(lambda: text_of(text).endswith("more"), what="the typed text")
            kept = identity(document)
            click(app.find(root=viewer, name="保存文件", role="push button"))
            box = app.alert_with(Question)
            click(app.button_in(box, "否"))
            wait_for(lambda: not showing(box), what="the question to close")
            if not text_of(text).endswith("more"):
                raise Failure("the edited text was lost after No")

            # The question again: the save that was answered No is over.
            click(app.find(root=viewer, name="保存文件", role="push button"))
            box = app.alert_with(Question)
            if identity(document) != kept or read(document) != Document:
                raise Failure("No to the question still replaced the RTF file")
            click(app.button_in(box, "是"))
            wait_for(lambda: read(document) == (Shown + "more").encode(),
                     what=f"the text saved as plain text (saw {read(document)!r})")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
