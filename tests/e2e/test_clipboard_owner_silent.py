# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A clipboard owner that does not answer (a stopped process) costs
"查看剪贴板" one bounded wait, which ends with a message: the owner is asked
once what it offers, and nothing more. The program answers again afterwards,
and once the owner answers the clipboard shows as usual."""

import importlib.util
import os
import signal
import subprocess
import sys
import tempfile

from veskarin_e2e import App, Failure, Skip, click, name_of, press, role_name, run, showing, text_of, wait_for, xdotool

OwnersText = "不会回答的剪贴板 owner's words"
Owner = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_owner.py")


def clipboard_text():
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              timeout=3).stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return None


def asked_so_far(owner):
    """The targets the owner has been asked for, once it has read every
    request sent before."""
    owner.stdin.write(b"asked\n")
    owner.stdin.flush()
    line = owner.stdout.readline().decode().strip()
    return line.split(",") if line else []


def test(binary):
    if importlib.util.find_spec("Xlib") is None:
        raise Skip("the X library for Python (python3-xlib) not found", installed=True)
    with tempfile.TemporaryDirectory() as folder:
        app = App(binary, folder)
        owner = subprocess.Popen([sys.executable, Owner, OwnersText], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            main = app.window("Ondrelle")
            if owner.stdout.readline().strip() != b"owned":
                raise Failure("the clipboard owner could not take the clipboard")
            wait_for(lambda: clipboard_text() == OwnersText, what="the owner to answer for the clipboard")
            before = len(asked_so_far(owner))
            owner.send_signal(signal.SIGSTOP)

            click(app.find(name="查看剪贴板", role="push button", root=main))
            # The limit only ends a wait that never ends.
            box = app.alert_with("剪贴板没有响应,请稍后再试!", timeout=60)
            press("Return")
            wait_for(lambda: not showing(box), what="the message to close")
            # The program answers the bus again (its window's thread is back
            # in its event loop), and opened no viewer.
            app.find(name="查看剪贴板", role="push button", root=main, timeout=5)
            if any(name_of(n) == "查看剪贴板" and showing(n) for n in app.find_all()
                   if role_name(n) in ("frame", "window")):
                raise Failure("the clipboard viewer opened without the clipboard's text")

            owner.send_signal(signal.SIGCONT)
            asked = asked_so_far(owner)[before:]
            if asked != ["TARGETS"]:
                raise Failure(f"the silent owner was asked for {asked}, not once for what it offers")
            # The pointer leaves the button first: a synchronous move to where it already is waits in vain.
            xdotool("mousemove", "0", "0")
            click(app.find(name="查看剪贴板", role="push button", root=main))
            viewer = app.window("查看剪贴板", timeout=20)
            text_box = app.find(root=viewer, name="剪贴板文本")
            wait_for(lambda: text_of(text_box) == OwnersText,
                     what=f"the owner's text in the viewer (saw {text_of(text_box)!r})")
        finally:
            owner.send_signal(signal.SIGCONT)
            owner.kill()
            owner.wait(timeout=10)
            app.stop()


if __name__ == "__main__":
    run(test)
