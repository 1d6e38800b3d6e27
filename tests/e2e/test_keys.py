# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the mouse does on the picture and on the slideshow switch, the keys do:
on the focused pane Enter or F11 the full-screen view and Ctrl+C the copy, F9
the slideshow; screen readers are told so."""

import os
import tempfile

from veskarin_e2e import App, Failure, click, click_at, description_of, extents, png, press, role_name, run, showing, wait_for


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "shown.png"), "wb") as f:
            f.write(png(40, 30, (200, 40, 40)))
        app = App(binary, folder)
        try:
            app.window("Ondrelle")
            files = app.find(name="文件")
            item = app.list_row("shown.png", files)
            click(item)
            pane = app.find(name="图片框")
            if description_of(pane) != "回车或F11: 全屏查看图片; Ctrl+C: 复制图片; +/-或Ctrl+滚轮: 放大/缩小; 1: 原始大小; 0: 按看图设置显示; R/Shift+R: 旋转":
                raise Failure(f"the pane's description is {description_of(pane)!r}")
            switch = app.find(name="自动看图")
            if description_of(switch) != "F9: 自动看图或停止看图":
                raise Failure(f"the switch's description is {description_of(switch)!r}")

            # A click beside the small picture gives the pane the focus.
            e = extents(pane)
            click_at(e.x + e.width - 40, e.y + e.height - 40)
            press("F11")
            viewer = app.window("查看剪贴板")
            wait_for(lambda: showing(viewer), what="the full-screen view after F11")
            press("Escape")
            wait_for(lambda: not showing(viewer), what="the full-screen view to close on Escape")

            app.activate("Ondrelle")
            press("ctrl+c")
            box = app.alert_with("图片已经复制到剪贴板里面!")
            click(app.find(root=box, role="push button",
                           predicate=lambda n: role_name(n) == "push button" and showing(n)))
            wait_for(lambda: not showing(box), what="the copy's message to close")

            press("F9")
            app.find(name="停止看图")
            press("F9")
            app.find(name="自动看图")
        finally:
            app.stop()


if __name__ == "__main__":
    run(test)
