# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Files and folders another program makes in the shown folder, or removes
from it, show in the lists without any action, and no message box comes up."""

import os
import tempfile

from veskarin_e2e import App, Failure, run, text_of, walk, wait_for


def subfolders(app, dirs, folder):
    # The chain from the root to the folder comes first, then its subfolders.
    depth = len([part for part in folder.split("/") if part]) + 1
    return app.list_items(dirs)[depth:]


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "b_there.txt"), "w") as f:
            f.write("there\n")
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            dirs = app.find(name="目录")
            files = app.find(name="文件")
            wait_for(lambda: app.list_items(files) == ["b_there.txt"], what="the folder in the file list")

            with open(os.path.join(folder, "a_made.txt"), "w") as f:
                f.write("made by another program\n")
            os.mkdir(os.path.join(folder, "made folder"))
            wait_for(lambda: app.list_items(files) == ["a_made.txt", "b_there.txt"], timeout=5,
                     what=f"the new file in the file list (saw {app.list_items(files)})")
            wait_for(lambda: subfolders(app, dirs, folder) == ["made folder"], timeout=5,
                     what=f"the new folder in the directory list (saw {subfolders(app, dirs, folder)})")

            os.rename(os.path.join(folder, "b_there.txt"), os.path.join(folder, "c_renamed.txt"))
            wait_for(lambda: app.list_items(files) == ["a_made.txt", "c_renamed.txt"], timeout=5,
                     what=f"the renamed file in the file list (saw {app.list_items(files)})")

            try:
                box = app.alert_with("", timeout=1.0)
            except Failure:
                return
            said = [text_of(n) for n in walk(box) if text_of(n)]
            raise Failure(f"a change on disk brought up a message box: {said}")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
