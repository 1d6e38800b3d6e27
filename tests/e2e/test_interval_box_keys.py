# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The keys that type nothing edit the interval box as X delivers them: Delete
and the keypad's Delete remove the digit after the cursor, as Backspace
removes the one before it; letters still cannot be typed. The value so
edited is the one stored."""

import tempfile

from veskarin_e2e import App, Failure, click, press, run, showing, text_of, type_text, wait_for


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            click(app.find(name="自动看图设置", role="push button"))
            dialog = app.window("自动看图设置")
            box = app.find(root=dialog, name="间隔时间")
            click(box)
            wait_for(lambda: text_of(box) == "4", what="the default interval in the box")

            press("Home")
            press("Delete")
            wait_for(lambda: text_of(box) == "", what=f"Delete to remove the 4 (box reads {text_of(box)!r})")
            type_text("1a23")
            wait_for(lambda: text_of(box) == "123", what=f"the digits alone typed (box reads {text_of(box)!r})")
            press("Home", "Right", "KP_Delete")
            wait_for(lambda: text_of(box) == "13", what=f"the keypad's Delete to remove the 2 (box reads {text_of(box)!r})")
            press("End", "BackSpace", "Home", "Delete")
            wait_for(lambda: text_of(box) == "", what=f"Backspace and Delete to empty the box (box reads {text_of(box)!r})")
            type_text("25")
            click(app.find(root=dialog, name="确定", role="push button"))
            click(app.find(root=dialog, name="退出", role="push button"))
            wait_for(lambda: not showing(dialog), what="the dialog to close")

            click(app.find(name="自动看图设置", role="push button"))
            dialog = app.window("自动看图设置")
            box = app.find(root=dialog, name="间隔时间")
            wait_for(lambda: text_of(box) == "25", what=f"the stored interval (box reads {text_of(box)!r})")
            click(app.find(root=dialog, name="退出", role="push button"))
            if app.find_all(role="alert"):
                raise Failure("a message box came up")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
