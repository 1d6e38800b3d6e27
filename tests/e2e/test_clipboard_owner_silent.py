# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A clipboard owner that does not answer (a stopped process) costs
"查看剪贴板" one bounded wait, which ends with a message; the program answers
again afterwards, and once the owner answers the clipboard shows as usual."""

import signal
import subprocess
import tempfile
import time

from veskarin_e2e import App, Failure, click, name_of, press, role_name, run, showing, text_of, wait_for, xdotool

OwnersText = "不会回答的剪贴板 owner's words"
# Qt waits five seconds for an owner; the rest is room for a slow machine or
# a sanitizer build. Asking for the picture and the text one after the other
# took about 17 seconds.
LongestWait = 12.0


def clipboard_text():
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              timeout=3).stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return None


def test(binary):
    with tempfile.TemporaryDirectory() as folder:
        app = App(binary, folder)
        # -quiet keeps xclip in the foreground as the clipboard's owner, so
        # that its process id is the one to stop.
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet", "-i"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            main = app.window("Ondrelle")
            owner.stdin.write(OwnersText.encode())
            owner.stdin.close()
            wait_for(lambda: clipboard_text() == OwnersText, what="xclip to own the clipboard")
            owner.send_signal(signal.SIGSTOP)

            started = time.monotonic()
            click(app.find(name="查看剪贴板", role="push button", root=main))
            box = app.alert_with("剪贴板没有响应,请稍后再试!", timeout=60)
            waited = time.monotonic() - started
            if waited > LongestWait:
                raise Failure(f"the message came after {waited:.1f} s, more than {LongestWait} s")
            press("Return")
            wait_for(lambda: not showing(box), what="the message to close")
            # The program answers the bus again (its window's thread is back
            # in its event loop), and opened no viewer.
            app.find(name="查看剪贴板", role="push button", root=main, timeout=5)
            if any(name_of(n) == "查看剪贴板" and showing(n) for n in app.find_all()
                   if role_name(n) in ("frame", "window")):
                raise Failure("the clipboard viewer opened without the clipboard's text")

            owner.send_signal(signal.SIGCONT)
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
