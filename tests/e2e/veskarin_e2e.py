# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real veskarin binary through the accessibility bus, as a screen
reader or an automation tool would. Controls are found by their accessible
names; clicks are real X mouse events (xdotool) at the positions the bus
reports. Expects the session of scripts/e2e-session.sh (DISPLAY, buses)."""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import pyatspi


def png(width, height, rgb):
    """A small PNG of one colour, made without any imaging library."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Failure(AssertionError):
    pass


class Skip(Exception):
    """Raised by a test that cannot run here. With `installed`, the cause is
    something scripts/install-deps.sh provides (a tool, a package): under the
    test command (VESKARIN_REQUIRE_INSTALLED set) that skip is a failure."""

    def __init__(self, reason, installed=False):
        super().__init__(reason)
        self.installed = installed


# The exit code of a skipped test (the tests' SKIP_RETURN_CODE in CMake).
SKIPPED = 77


def needs(*tools):
    """Skips the test when a tool it drives the desktop with is missing."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise Skip(f"{', '.join(missing)} not found", installed=True)


def start_x_server(*arguments, env=None):
    """An Xvfb of its own on a display number it chose itself (-displayfd), so
    that two runs on one machine never meet on one server. Returns the process
    and the display (":N") once the server accepts clients."""
    readable, writable = os.pipe()
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(writable), *arguments], pass_fds=(writable,), env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(writable)
    # The server writes its number once it is ready; a server that dies first
    # closes the pipe. The limit only ends a start that hangs.
    with os.fdopen(readable, "rb") as announced:
        ready, _, _ = select.select([announced], [], [], 60)
        number = announced.readline().decode().strip() if ready else ""
    if not number.isdigit():
        server.kill()
        server.wait(timeout=10)
        raise Failure(f"Xvfb did not start (it ended with {server.returncode})")
    return server, f":{number}"


def wait_for(predicate, timeout=10.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the tree changes under us while windows open and close
            last_error = error
        time.sleep(interval)
    raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


def walk(node, depth=0, max_depth=40):
    if node is None or depth > max_depth:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, max_depth)


def role_name(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def is_row(node):
    """A list's entry, as Qt's list views give it to screen readers."""
    return role_name(node) in ("list item", "table cell")


def name_of(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def description_of(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def text_of(node):
    """The text a control shows: its text interface, else its name."""
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return name_of(node)


def extents(node):
    component = node.queryComponent()
    return component.getExtents(pyatspi.DESKTOP_COORDS)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def focused(node):
    try:
        return node.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def pointer_at():
    shell = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
    where = dict(line.split("=", 1) for line in shell.split() if "=" in line)
    return int(where.get("X", -1)), int(where.get("Y", -1))


def click_at(x, y, button=1, double=False):
    # A move to where the pointer already is never ends with --sync.
    if pointer_at() != (int(x), int(y)):
        xdotool("mousemove", "--sync", str(int(x)), str(int(y)))
    time.sleep(0.05)
    if double:
        xdotool("click", "--repeat", "2", "--delay", "80", str(button))
    else:
        xdotool("click", str(button))


def click(node, button=1, double=False):
    e = extents(node)
    if e.width <= 0 or e.height <= 0:
        raise Failure(f"{role_name(node)} '{name_of(node)}' has no extents to click")
    click_at(e.x + e.width / 2, e.y + e.height / 2, button, double)


def press(*keys):
    xdotool("key", "--clearmodifiers", *keys)


def type_text(text):
    xdotool("type", "--delay", "30", text)


# The languages a desktop sets; the program speaks the first one's.
LANGUAGE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def environment_in(language=None, base=None):
    """The environment with the desktop's language set: none set (the
    program's Chinese, whatever the machine running the tests speaks), or
    the LANGUAGE given."""
    env = {k: v for k, v in (os.environ if base is None else base).items() if k not in LANGUAGE_VARIABLES}
    env["LANG"] = "C.UTF-8"
    if language:
        env["LANGUAGE"] = language
    return env


class App:
    """The program started in a folder, found on the accessibility bus."""

    def __init__(self, binary, cwd, extra_env=None, arguments=()):
        needs("xdotool")
        env = environment_in()
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        # Texts kept from a run that was ended go to a state folder of the
        # test's own, and none from elsewhere is offered at start.
        self._state = tempfile.TemporaryDirectory(prefix="veskarin-state-")
        env["XDG_STATE_HOME"] = self._state.name
        # Qt's own settings (the file dialog's history) are the test's own too.
        env["XDG_CONFIG_HOME"] = os.path.join(self._state.name, "settings")
        if extra_env:
            env.update(extra_env)
        self.process = subprocess.Popen([binary, *arguments], cwd=cwd, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.node = wait_for(self._find_app, timeout=20, what="veskarin on the accessibility bus")

    def _find_app(self):
        if self.process.poll() is not None:
            raise Failure(f"veskarin exited early with {self.process.returncode}: "
                          f"{self.process.stderr.read().decode(errors='replace')}")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and name_of(app) == "veskarin":
                try:
                    pid = app.get_process_id()
                except Exception:
                    pid = None
                if pid in (None, self.process.pid):
                    return app
        return None

    def running(self):
        return self.process.poll() is None

    def find(self, name=None, role=None, root=None, timeout=10.0, predicate=None):
        def search():
            for node in walk(root or self.node):
                if name is not None and name_of(node) != name:
                    continue
                if role is not None and role_name(node) != role:
                    continue
                if predicate is not None and not predicate(node):
                    continue
                return node
            return None

        return wait_for(search, timeout=timeout, what=f"{role or 'control'} named {name!r}")

    def list_row(self, name, list_node=None):
        """The row that shows `name` in a list: the file list unless another is given."""
        if list_node is None:
            list_node = self.find(name="文件")
        return self.find(root=list_node, name=name, predicate=is_row)

    def find_all(self, role=None, root=None):
        return [n for n in walk(root or self.node) if role is None or role_name(n) == role]

    def window(self, title, timeout=10.0):
        return self.find(name=title, predicate=lambda n: role_name(n) in ("frame", "dialog", "window", "alert"),
                         timeout=timeout)

    def alert_now(self, text):
        """The message box whose text contains `text`, if one is up now."""
        for node in walk(self.node):
            if role_name(node) in ("alert", "dialog") and showing(node):
                if any(text in text_of(n) for n in walk(node)):
                    return node
        return None

    def alert_with(self, text, timeout=10.0):
        """A message box whose text contains `text`, once it is up."""
        return wait_for(lambda: self.alert_now(text), timeout=timeout, what=f"a message box saying {text!r}")

    def window_title_of(self, node):
        """The title of the top-level window a node belongs to."""
        while node is not None and role_name(node) not in ("frame", "dialog", "alert", "window"):
            node = node.parent
        return name_of(node) if node is not None else ""

    def button_in(self, container, caption_prefix):
        return self.find(root=container, role="push button",
                         predicate=lambda n: name_of(n).replace("&", "").startswith(caption_prefix))

    def list_items(self, list_node):
        return [name_of(n) for n in walk(list_node) if is_row(n)]

    def activate(self, title):
        """Brings the window to the front, as a click on its title bar would."""
        wid = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], capture_output=True, text=True)
        ids = wid.stdout.split()
        if not ids:
            raise Failure(f"no X window titled {title!r}")
        xdotool("windowactivate", "--sync", ids[-1])
        time.sleep(0.2)

    def close_window(self, title):
        """Asks the window manager to close the window, as its close box does."""
        self.activate(title)
        press("alt+F4")

    def enter_interval(self, seconds):
        """Types the seconds into the open interval dialog, presses 确定, then 退出."""
        dialog = self.window("自动看图设置")
        click(self.find(root=dialog, name="间隔时间"))
        press("End")
        for _ in range(4):
            press("BackSpace")
        type_text(seconds)
        click(self.find(root=dialog, name="确定", role="push button"))
        time.sleep(0.3)
        click(self.find(root=dialog, name="退出", role="push button"))

    def stop(self):
        if self.running():
            self.process.kill()
        self.process.wait(timeout=10)
        self._state.cleanup()


def run(test):
    """Runs one end-to-end test function with the binary path from the command
    line and reports it in Qt Test's words, which the test command counts."""
    binary = sys.argv[1]
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    try:
        test(binary)
    except Skip as skip:
        if skip.installed and os.environ.get("VESKARIN_REQUIRE_INSTALLED"):
            print(f"FAIL: {name}: {skip}, which scripts/install-deps.sh installs")
            print("Totals: 0 passed, 1 failed, 0 skipped")
            sys.exit(1)
        print(f"SKIP   : {name}: {skip}")
        print("Totals: 0 passed, 0 failed, 1 skipped")
        sys.exit(SKIPPED)
    except Failure as failure:
        print(f"FAIL: {name}: {failure}")
        print("Totals: 0 passed, 1 failed, 0 skipped")
        sys.exit(1)
    print("Totals: 1 passed, 0 failed, 0 skipped")
