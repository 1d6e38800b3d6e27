# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Clicking files in the list opens them by type: a picture appears in the
pane with its name and size in the status label, a text opens in the viewer,
which asks before an edited text is closed; the arrow keys open file after file."""

import os
import tempfile

from veskarin_e2e import (App, Failure, click, extents, png, press, run, showing, text_of, type_text,
                          wait_for)


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        picture = png(120, 80, (200, 40, 40))
        with open(os.path.join(folder, "a_picture.png"), "wb") as f:
            f.write(picture)
        with open(os.path.join(folder, "b_notes.txt"), "w", encoding="utf-8") as f:
            f.write("第一行 first line\nsecond line\n")
        with open(os.path.join(folder, "a_second.png"), "wb") as f:
            f.write(png(60, 50, (40, 40, 200)))
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            click(app.list_row("a_picture.png", files))
            status = f"a_picture.png  共有 {len(picture)}个字节"
            app.find(name=status, role="label")
            image = app.find(name="图片")
            wait_for(lambda: showing(image) and extents(image).width == 120 and extents(image).height == 80,
                     what="the picture at its own size in the pane")

            click(app.list_row("b_notes.txt", files))
            viewer_title = os.path.join(folder, "b_notes.txt")
            viewer = app.window(viewer_title)
            text = app.find(root=viewer, name="文本")
            wait_for(lambda: "second line" in text_of(text), what="the text in the viewer")
            click(text)
            press("ctrl+End")
            type_text("added")
            wait_for(lambda: "added" in text_of(text), what="the typed text")
            click(app.find(root=viewer, name="关闭文件", role="push button"))
            box = app.alert_with("是否保存")
            click(app.button_in(box, "取消"))
            wait_for(lambda: not showing(box), what="the save question to close")
            if "added" not in text_of(app.find(root=app.window(viewer_title), name="文本")):
                raise Failure("the edited text was lost after Cancel")

            # The arrow keys open the next file, as a click does.
            app.activate("Ondrelle")
            click(app.list_row("a_picture.png", files))
            press("Down")
            app.find(name=f"a_second.png  共有 {os.path.getsize(os.path.join(folder, 'a_second.png'))}个字节",
                     role="label")
            wait_for(lambda: extents(app.find(name="图片")).width == 60, what="the second picture")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
