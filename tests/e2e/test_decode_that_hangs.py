# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A picture whose content never comes (a file on a share whose server went
away after the folder was listed) does not hold the window: its name shows at
once, a click on a text meanwhile opens the viewer at once, the slideshow
that meets it does not freeze the window either, and closing the program
ends it, the decodes still stuck in the system left behind: the kernel holds
a thread whose read the file system has taken until that file system
answers or goes, which is all that is left of the program meanwhile."""

import os
import subprocess
import tempfile
import time

from veskarin_e2e import App, Skip, click, png, run, showing, text_of, wait_for


def mount_stuck_folder(helper, source, mount_point):
    """Mounts the source folder through the helper; the helper's process, or
    a Skip when this machine mounts no FUSE file system."""
    fuse = subprocess.Popen([helper, source, mount_point], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if fuse.poll() is not None:
            raise Skip(f"no FUSE mount here: {fuse.stderr.read().decode(errors='replace').strip()}")
        with open("/proc/self/mountinfo", encoding="utf-8", errors="replace") as table:
            if any(line.split()[4] == mount_point for line in table):
                return fuse
        time.sleep(0.1)
    fuse.kill()
    raise Skip("the FUSE mount did not come up")


def program_has_ended(pid):
    """Whether the program itself has ended: its main thread is gone, though
    a thread the kernel holds in a read may keep the process to be reaped."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return True
    return state in ("Z", "X")


def unmount(fuse, mount_point):
    subprocess.run(["fusermount3", "-u", "-z", mount_point], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if fuse.poll() is None:
        fuse.kill()
    fuse.wait(timeout=10)


def test(binary):
    helper = os.environ.get("VESKARIN_STUCKFS")
    if not helper:
        raise Skip("the stuck file system was not built (libfuse3-dev missing)", installed=True)
    if os.geteuid() != 0 and not os.access("/dev/fuse", os.R_OK | os.W_OK):
        raise Skip("this user may not mount FUSE file systems")
    with tempfile.TemporaryDirectory() as source, tempfile.TemporaryDirectory() as mount_point:
        picture = png(120, 80, (200, 40, 40))
        with open(os.path.join(source, "stuck.png"), "wb") as f:
            f.write(picture)
        with open(os.path.join(source, "notes.txt"), "w", encoding="utf-8") as f:
            f.write("notes while the picture hangs\n")
        fuse = mount_stuck_folder(helper, source, mount_point)
        app = None
        try:
            app = App(binary, mount_point)
            app.window("Ondrelle")
            files = app.find(name="文件")
            click(app.list_row("stuck.png", files))
            app.find(name=f"stuck.png  共有 {len(picture)}个字节", role="label")

            # The window answers while the picture's read hangs.
            click(app.list_row("notes.txt", files))
            viewer_title = os.path.join(mount_point, "notes.txt")
            viewer = app.window(viewer_title)
            text = app.find(root=viewer, name="文本")
            wait_for(lambda: "notes while the picture hangs" in text_of(text), what="the text in the viewer")
            click(app.find(root=viewer, name="关闭文件", role="push button"))
            wait_for(lambda: not showing(viewer), what="the viewer to close")

            # The slideshow meets the stuck picture too: its step names it, and
            # the switch still answers while the picture's read hangs.
            app.activate("Ondrelle")
            click(app.find(name="自动看图"))
            app.find(name="stuck.png", role="label")
            click(app.find(name="停止看图"))
            app.find(name="自动看图")

            app.close_window("Ondrelle")
            box = app.alert_with("你确定要退出?")
            click(app.button_in(box, "是"))
            wait_for(lambda: program_has_ended(app.process.pid), timeout=15,
                     what="the program to end with a decode stuck")
            # What the kernel held goes with the file system.
            unmount(fuse, mount_point)
            wait_for(lambda: not app.running(), timeout=15, what="the process to go with the mount")
        finally:
            # A program still held by the mount goes once the mount is gone.
            if app is not None and app.running():
                app.process.kill()
            unmount(fuse, mount_point)
            if app is not None:
                app.stop()


if __name__ == "__main__":
    run(test)
