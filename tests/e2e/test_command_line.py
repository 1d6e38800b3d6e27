# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program reached as the desktop reaches it: --help and --version
answer without a display; started with a folder it lists that folder, where a HEIC photo
clicked in the list shows in the pane; started with a file it opens it as a
click would; a path that does not exist is said, then the current folder is
listed."""

import os
import subprocess
import tempfile

from veskarin_e2e import App, Failure, click, environment_in, extents, needs, png, run, showing, wait_for


def file_list_row(app, name):
    files = app.find(name="文件")
    return app.list_row(name, files)


def heic(folder, name, width, height):
    """A HEIC photo made by libheif's own encoder from a PNG."""
    target = os.path.join(folder, name)
    with tempfile.TemporaryDirectory() as work:
        # heif-enc knows its input's format by the name's suffix.
        source = os.path.join(work, "source.png")
        with open(source, "wb") as f:
            f.write(png(width, height, (30, 160, 90)))
        subprocess.run(["heif-enc", "-q", "80", "-o", target, source], check=True, capture_output=True)
    return target


def picture_shown(app, width, height):
    image = app.find(name="图片")
    wait_for(lambda: showing(image) and extents(image).width == width and extents(image).height == height,
             what=f"a {width} x {height} picture in the pane")


def answers_without_display(binary):
    """--help and --version print their text and end, and an unknown option is
    refused, where no display is."""
    env = {k: v for k, v in environment_in().items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    version = os.environ.get("VESKARIN_VERSION")
    if not version:
        raise Failure("VESKARIN_VERSION, the project's version, is not set for the test")
    for option, expected in (("--help", "用法: veskarin [目录|文件]"), ("--version", f"veskarin {version}\n")):
        done = subprocess.run([binary, option], env=env, capture_output=True, timeout=20)
        shown = done.stdout.decode("utf-8", "replace")
        answered = expected in shown if option == "--help" else shown == expected
        if done.returncode != 0 or not answered:
            raise Failure(f"{option} without a display ended with {done.returncode}: {done.stdout!r} {done.stderr!r}")
    # An unknown option is said before any display is needed, as the manual says.
    done = subprocess.run([binary, "--bogus"], env=env, capture_output=True, timeout=20)
    if done.returncode != 2 or "veskarin: 未知的选项: --bogus" not in done.stderr.decode("utf-8", "replace"):
        raise Failure(f"--bogus without a display ended with {done.returncode}: {done.stdout!r} {done.stderr!r}")
    # On an English desktop the answers are English, still without a display.
    english = dict(env, LANGUAGE="en_GB:en")
    done = subprocess.run([binary, "--help"], env=english, capture_output=True, timeout=20)
    if done.returncode != 0 or "Usage: veskarin [FOLDER|FILE]" not in done.stdout.decode("utf-8", "replace"):
        raise Failure(f"--help in English ended with {done.returncode}: {done.stdout!r} {done.stderr!r}")
    done = subprocess.run([binary, "--bogus"], env=english, capture_output=True, timeout=20)
    if done.returncode != 2 or "veskarin: unknown option: --bogus" not in done.stderr.decode("utf-8", "replace"):
        raise Failure(f"--bogus in English ended with {done.returncode}: {done.stdout!r} {done.stderr!r}")


def test(binary):
    needs("heif-enc")
    answers_without_display(binary)
    with tempfile.TemporaryDirectory() as started, tempfile.TemporaryDirectory() as photos:
        photo = heic(photos, "phone-photo.heic", 120, 80)
        # Named as a JPEG, the HEIC still shows: its content decides.
        heic(photos, "looks-like.jpg", 64, 48)
        with open(os.path.join(started, "here.txt"), "w", encoding="utf-8") as f:
            f.write("the folder the program was started in\n")

        app = App(binary, started, arguments=[photos])
        try:
            app.window("Ondrelle")
            click(file_list_row(app, "phone-photo.heic"))
            app.find(name=f"phone-photo.heic  共有 {os.path.getsize(photo)}个字节", role="label")
            picture_shown(app, 120, 80)
            click(file_list_row(app, "looks-like.jpg"))
            picture_shown(app, 64, 48)
        finally:
            app.stop()

        app = App(binary, started, arguments=[photo, "ignored-second-path"])
        try:
            app.window("Ondrelle")
            app.find(name=f"phone-photo.heic  共有 {os.path.getsize(photo)}个字节", role="label")
            picture_shown(app, 120, 80)
            file_list_row(app, "looks-like.jpg")
        finally:
            app.stop()

        missing = os.path.join(photos, "gone.heic")
        app = App(binary, started, arguments=[missing])
        try:
            box = app.alert_with(f"找不到{missing},从当前目录开始!")
            click(app.button_in(box, "确定"))
            wait_for(lambda: not showing(box), what="the message to close")
            file_list_row(app, "here.txt")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
