# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the pictures in docs/: the main window with a picture in the pane, the
same with a HEIC photo (docs/heic-photo.png), the text viewer with a Chinese text, the two settings dialogs, the clipboard
viewer, the quit question (docs/quit-question.png) and the help window (docs/help-window.png); then the main window,
the quit question and the help window on an English desktop (docs/en/). The real binary runs under Xvfb in a folder of
sample files made here;
each window is opened the way a user opens it and photographed once it shows
what it should. Run through scripts/screenshot.sh, which provides the X session.

Usage: screenshot.py <veskarin binary> <output folder>"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from veskarin_e2e import App, Failure, click, extents, press, role_name, showing, text_of, wait_for  # noqa: E402

# Time for the last repaint to reach the X server once a window shows what it should.
SETTLE_SECONDS = 0.8

STORY = [
    "第一章 秋天的小城",
    "小城的秋天来得很慢。九月过去了，街边的梧桐还是绿的，只有清晨的风里多了一点凉意。"
    "卖早点的老张照旧天不亮就生起炉子，油条在锅里翻滚，香气顺着石板路飘出很远。",
    "十月初下了第一场雨。雨不大，却下了整整三天。河水涨了起来，桥下的石阶只露出最上面的两级。"
    "孩子们放学后站在桥上，看上游漂下来的树叶一片接着一片，打着旋儿钻进桥洞，又从另一边冒出来。",
    "雨停以后，天一下子高了。山那边的树林先红了，接着是城里的枫树和乌桕。"
    "傍晚的时候，夕阳把整条街照成金黄色，连墙上的旧标语也好像新写的一样。",
    "老人们说，今年的桂花开得晚，可是香得久。果然，到了十月底，巷子深处还能闻到淡淡的甜味。"
    "人们从树下走过，总要停一停，抬头看一眼，再慢慢地走开。",
    "第二章 远方的来信",
    "十一月的一个早晨，邮递员敲开了学校的门。信是从很远的北方寄来的，信封上的字写得端端正正，"
    "邮票上印着一片白雪覆盖的森林。",
]

CLIPBOARD_TEXT = "剪贴板里的文字\n第二行：天下大势，分久必合，合久必分。\n第三行：Clipboard text, 共三行。\n"


def make_samples(folder):
    """Two pictures and a GBK-encoded story, as a user's folder might hold them."""
    subprocess.run(["convert", "-size", "900x560", "gradient:#1d4e89-#f4b860",
                    "-fill", "#fff6d5", "-draw", "circle 660,170 700,170",
                    "-fill", "#2d5a27", "-draw", "polygon 0,560 0,400 260,300 520,420 760,330 900,380 900,560",
                    os.path.join(folder, "日落.jpg")], check=True)
    subprocess.run(["convert", "-seed", "7", "-size", "320x200", "plasma:fractal",
                    os.path.join(folder, "云.png")], check=True)
    # A phone's HEIC photo, made by libheif's own encoder.
    scene = os.path.join(folder, "海边.png")
    subprocess.run(["convert", "-size", "960x640", "gradient:#7ec8e3-#fdf1d6",
                    "-fill", "#ffd35c", "-draw", "circle 230,150 280,150",
                    "-fill", "#2a6f97", "-draw", "rectangle 0,380 960,640",
                    "-fill", "#e9d8a6", "-draw", "polygon 0,640 0,520 380,470 960,560 960,640",
                    "-fill", "#1b4332", "-draw", "polygon 640,380 760,240 880,380",
                    scene], check=True)
    subprocess.run(["heif-enc", "-q", "85", "-o", os.path.join(folder, "海边.heic"), scene], check=True,
                   capture_output=True)
    os.remove(scene)
    with open(os.path.join(folder, "秋天的小城.txt"), "wb") as f:
        f.write("\r\n\r\n".join(STORY).encode("gbk") + b"\r\n")


def capture(path, region=None):
    """The screen, or the part of it given as (x, y, width, height), as a PNG."""
    time.sleep(SETTLE_SECONDS)
    command = ["import", "-window", "root"]
    if region:
        x, y, width, height = region
        command += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    subprocess.run(command + ["-strip", path], check=True)
    print(f"wrote {path}")


def frame_of(title):
    """The window titled `title` on screen with its window manager frame, as (x, y, width, height)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                           capture_output=True, text=True).stdout.split()
    if not found:
        raise Failure(f"no visible X window titled {title!r}")
    window = found[-1]
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout

    def field(label):
        return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))

    x, y = field("Absolute upper-left X"), field("Absolute upper-left Y")
    width, height = field("Width"), field("Height")
    margins = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    numbers = [int(n) for n in re.findall(r"\d+", margins.split("=", 1)[-1])] if "=" in margins else []
    left, right, top, bottom = numbers if len(numbers) == 4 else (0, 0, 0, 0)
    return x - left, y - top, width + left + right, height + top + bottom


def file_row(app, name, files_list="文件"):
    files = app.find(name=files_list)
    return app.find(root=files, name=name, predicate=lambda n: role_name(n) in ("list item", "table cell"))


def shows_picture(app, width, height, image="图片"):
    """The pane's image shows a picture of width x height pixels at its own size
    (times the screen's scale factor, which the accessibility bus reports in)."""
    e = extents(app.find(name=image))
    scale = e.width / width
    return scale >= 1 and abs(e.height - height * scale) <= 1


class Clipboard:
    """One xclip in the foreground owns the X clipboard until the next is put there or the end."""

    def __init__(self):
        self.owner = None

    def put(self, data, target):
        self.release()
        command = ["xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"]
        self.owner = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.owner.stdin.write(data)
        self.owner.stdin.close()
        wait_for(lambda: target.encode() in subprocess.run(
            ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], capture_output=True).stdout,
            what="the clipboard to offer the new content")

    def release(self):
        if self.owner and self.owner.poll() is None:
            self.owner.kill()
        if self.owner:
            self.owner.wait(timeout=10)
        self.owner = None


def main_window(app, docs):
    click(file_row(app, "日落.jpg"))
    wait_for(lambda: shows_picture(app, 900, 560), what="the picture at its own size in the pane")
    app.find(name="日落.jpg  共有 " + str(os.path.getsize("日落.jpg")) + "个字节", role="label")
    capture(os.path.join(docs, "screenshot.png"))


def heic_photo(app, docs):
    click(file_row(app, "海边.heic"))
    wait_for(lambda: shows_picture(app, 960, 640), what="the HEIC photo at its own size in the pane")
    app.find(name="海边.heic  共有 " + str(os.path.getsize("海边.heic")) + "个字节", role="label")
    capture(os.path.join(docs, "heic-photo.png"))


def picture_settings(app, docs):
    click(app.find(name="看图设置", role="push button"))
    dialog = app.window("图片设置")
    app.find(root=dialog, name="不自动调整图片大小")
    capture(os.path.join(docs, "picture-settings.png"), frame_of("图片设置"))
    click(app.find(root=dialog, name="确定", role="push button"))
    wait_for(lambda: not showing(dialog), what="the picture settings to close")


def interval_settings(app, docs):
    click(app.find(name="自动看图设置", role="push button"))
    dialog = app.window("自动看图设置")
    field = app.find(root=dialog, name="间隔时间", role="text")
    wait_for(lambda: text_of(field) == "4", what="the slideshow's default interval in the dialog")
    capture(os.path.join(docs, "interval-settings.png"), frame_of("自动看图设置"))
    click(app.find(root=dialog, name="退出", role="push button"))
    wait_for(lambda: not showing(dialog), what="the interval dialog to close")


def text_viewer(app, docs, folder):
    click(file_row(app, "秋天的小城.txt"))
    title = os.path.join(folder, "秋天的小城.txt")
    viewer = app.window(title)
    text = app.find(root=viewer, name="文本")
    wait_for(lambda: "远方的来信" in text_of(text), what="the story, decoded from GBK, in the viewer")
    capture(os.path.join(docs, "text-viewer.png"), frame_of(title))
    click(app.find(root=viewer, name="关闭文件", role="push button"))
    wait_for(lambda: not showing(viewer), what="the viewer to close")


def clipboard_viewer(app, docs, clipboard):
    # A picture alone goes into the pane and opens no viewer; the viewer is for
    # the clipboard's text.
    with open("云.png", "rb") as f:
        clipboard.put(f.read(), "image/png")
    app.activate("Ondrelle")
    click(app.find(name="查看剪贴板", role="push button"))
    wait_for(lambda: shows_picture(app, 320, 200), what="the clipboard's picture in the pane")

    clipboard.put(CLIPBOARD_TEXT.encode(), "UTF8_STRING")
    click(app.find(name="查看剪贴板", role="push button"))
    viewer = app.window("查看剪贴板")
    box = app.find(root=viewer, name="剪贴板文本")
    wait_for(lambda: text_of(box) == CLIPBOARD_TEXT, what="the clipboard's text in the viewer")
    capture(os.path.join(docs, "clipboard-viewer.png"))
    click(app.find(root=viewer, name="退出", role="push button"))
    wait_for(lambda: not showing(viewer), what="the clipboard viewer to close")


def help_window(app, docs, title="帮助", content_name="帮助内容"):
    app.activate("Ondrelle")
    press("F1")
    window = app.window(title)
    content = app.find(root=window, name=content_name)
    wait_for(lambda: "GPL-3.0-or-later" in text_of(content), what="the help text in the help window")
    capture(os.path.join(docs, "help-window.png"), frame_of(title))
    press("Escape")
    wait_for(lambda: not showing(window), what="the help window to close")


def quit_question(app, docs, question="你确定要退出?", no="否"):
    """The question closing the main window asks, photographed over the window, and answered No."""
    app.close_window("Ondrelle")
    box = app.alert_with(question)
    capture(os.path.join(docs, "quit-question.png"))
    click(app.button_in(box, no))
    wait_for(lambda: not showing(box), what="the quit question to close after No")


def english_desktop(binary, docs, folder):
    """The main window, the quit question and the help window where the desktop speaks English."""
    english = os.path.join(docs, "en")
    os.makedirs(english, exist_ok=True)
    app = App(binary, folder, {"LANGUAGE": "en_US:en"})
    try:
        app.window("Ondrelle")
        click(file_row(app, "日落.jpg", "Files"))
        wait_for(lambda: shows_picture(app, 900, 560, "Picture"), what="the picture at its own size in the pane")
        app.find(name=f"日落.jpg — {os.path.getsize('日落.jpg')} bytes", role="label")
        capture(os.path.join(english, "screenshot.png"))
        quit_question(app, english, "Are you sure you want to quit?", "No")
        help_window(app, english, "Help", "Help text")
    finally:
        app.stop()


def main():
    binary, docs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(docs, exist_ok=True)
    clipboard = Clipboard()
    with tempfile.TemporaryDirectory() as parent:
        folder = os.path.join(parent, "样例")
        os.mkdir(folder)
        make_samples(folder)
        os.chdir(folder)
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            main_window(app, docs)
            heic_photo(app, docs)
            picture_settings(app, docs)
            interval_settings(app, docs)
            text_viewer(app, docs, folder)
            clipboard_viewer(app, docs, clipboard)
            help_window(app, docs)
            quit_question(app, docs)
        finally:
            app.stop()
            clipboard.release()
        try:
            english_desktop(binary, docs, folder)
        finally:
            os.chdir("/")


if __name__ == "__main__":
    main()
