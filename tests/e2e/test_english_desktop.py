# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""On a desktop whose language is English the program speaks English: the
main window's buttons and lists, the status text, the text viewer and its
buttons, the quit question with Qt's own buttons, and the help window, as a
screen reader reads them."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, png, press, run, showing, text_of, wait_for


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        picture = png(40, 30, (10, 120, 10))
        with open(os.path.join(folder, "a_picture.png"), "wb") as f:
            f.write(picture)
        with open(os.path.join(folder, "b_notes.txt"), "w", encoding="utf-8") as f:
            f.write("first line\nsecond line\n")
        app = App(binary, folder, {"LANGUAGE": "en_US:en"})
        try:
            app.window("Ondrelle")
            for caption in ["View clipboard", "Slideshow settings", "File filter", "Picture settings", "Help"]:
                app.find(name=caption, role="push button")
            app.find(name="Slideshow")
            app.find(name="Drives")
            app.find(name="Folders")
            files = app.find(name="Files")

            click(app.list_row("a_picture.png", files))
            app.find(name=f"a_picture.png — {len(picture)} bytes", role="label")

            click(app.list_row("b_notes.txt", files))
            viewer = app.window(os.path.join(folder, "b_notes.txt"))
            text = app.find(root=viewer, name="Text")
            wait_for(lambda: "second line" in text_of(text), what="the text in the viewer")
            for caption in ["Open file", "Close file", "Save file", "Interval", "Auto scroll"]:
                app.find(root=viewer, name=caption, role="push button")
            click(app.find(root=viewer, name="Close file", role="push button"))
            wait_for(lambda: not showing(viewer), what="the unchanged text's viewer to close")

            app.activate("Ondrelle")
            press("F1")
            help_window = app.window("Help")
            content = app.find(root=help_window, name="Help text")
            wait_for(lambda: "Are you sure" not in text_of(content) and "Keys" in text_of(content)
                     and "GPL-3.0-or-later" in text_of(content), what="the help text in English")
            for words in ["F1 (any window of the program)", "Picture formats", "Version and licence"]:
                if words not in text_of(content):
                    raise Failure(f"the English help does not say {words!r}")
            press("Escape")
            wait_for(lambda: not showing(help_window), what="the help window to close on Escape")

            app.close_window("Ondrelle")
            box = app.alert_with("Are you sure you want to quit?")
            for caption in ["Yes", "No", "Cancel"]:
                app.button_in(box, caption)
            click(app.button_in(box, "No"))
            wait_for(lambda: not showing(box), what="the question to close after No")
            app.close_window("Ondrelle")
            box = app.alert_with("Are you sure you want to quit?")
            click(app.button_in(box, "Yes"))
            wait_for(lambda: not app.running(), timeout=10, what="the program to end after Yes")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
