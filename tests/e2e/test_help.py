# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""F1 opens the help window from any window of the program, as 帮助 does; a
screen reader reads in it what the program does, its keys, the picture
formats, where unsaved texts are kept, the version and the licence. Asked for
again it is the same window; Esc closes it, and it keeps no program running
once the main window has gone."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, description_of, press, role_name, run, showing, text_of, wait_for


def help_windows(app):
    return [n for n in app.find_all()
            if role_name(n) in ("frame", "window", "dialog") and n.name == "帮助" and showing(n)]


def read_help(app):
    window = app.window("帮助")
    wait_for(lambda: showing(window), what="the help window")
    content = app.find(root=window, name="帮助内容")
    wait_for(lambda: "GPL-3.0-or-later" in text_of(content), what="the help text")
    return window, content


def closes_on_escape(app, window):
    press("Escape")
    wait_for(lambda: not showing(window), what="the help window to close on Escape")


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "notes.txt"), "w", encoding="utf-8") as f:
            f.write("第一行\n")
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            app.activate("Ondrelle")
            press("F1")
            window, content = read_help(app)
            text = text_of(content)
            expected = ["简体中文界面的文件浏览器", "F1（程序的任何窗口）", "F9（主窗口的任何地方）",
                        "Ctrl+F（查看文件窗口）", "HEIC/HEIF、AVIF", "JPEG XL",
                        os.path.join(app._state.name, "veskarin") + "/", "版本：1.0.0"]
            for words in expected:
                if words not in text:
                    raise Failure(f"the help does not say {words!r}")
            if "Esc" not in description_of(content):
                raise Failure(f"the help text's description is {description_of(content)!r}")

            press("F1")
            wait_for(lambda: len(help_windows(app)) == 1, what="one help window after F1 again")
            closes_on_escape(app, window)

            # The main window's 帮助, and F1 in the text viewer.
            app.activate("Ondrelle")
            click(app.find(name="帮助", role="push button"))
            window, _ = read_help(app)
            closes_on_escape(app, window)
            click(app.list_row("notes.txt"))
            viewer = app.window(os.path.join(folder, "notes.txt"))
            wait_for(lambda: "第一行" in text_of(app.find(root=viewer, name="文本")), what="the text in the viewer")
            press("F1")
            window, _ = read_help(app)
            closes_on_escape(app, window)
            if not showing(viewer):
                raise Failure("the viewer went with the help window")

            # Open help keeps no program running once its windows have gone.
            click(app.find(root=viewer, name="关闭文件", role="push button"))
            wait_for(lambda: not showing(viewer), what="the viewer to close")
            app.activate("Ondrelle")
            press("F1")
            read_help(app)
            app.close_window("Ondrelle")
            click(app.button_in(app.alert_with("你确定要退出?"), "是"))
            wait_for(lambda: not app.running(), timeout=10, what="the program to end with the help window open")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
