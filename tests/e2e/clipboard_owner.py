# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A program that holds the X clipboard with a text and counts what it is
asked. Started with the text as its argument, it prints "owned" once it holds
the clipboard; each line "asked" on its standard input makes it print, after
a round trip to the server (so that every request sent before has arrived),
the targets it has been asked for so far, comma-separated. A request that
comes while the process is stopped (SIGSTOP) waits in its connection and is
counted, and answered, once it goes on."""

import select
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main(text):
    screen = display.Display()
    window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = screen.intern_atom("CLIPBOARD")
    targets = screen.intern_atom("TARGETS")
    texts = [screen.intern_atom(name) for name in ("UTF8_STRING", "text/plain;charset=utf-8")] + [Xatom.STRING]
    window.set_selection_owner(clipboard, X.CurrentTime)
    screen.sync()
    if screen.get_selection_owner(clipboard) != window:
        sys.exit("could not take the clipboard")
    print("owned", flush=True)
    asked = []

    def answer(request):
        asked.append(screen.get_atom_name(request.target))
        where = request.property if request.property != X.NONE else request.target
        if request.target == targets:
            request.requestor.change_property(where, Xatom.ATOM, 32, [targets] + texts)
        elif request.target in texts:
            request.requestor.change_property(where, request.target, 8, text.encode())
        else:
            where = X.NONE
        notice = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                       target=request.target, property=where)
        request.requestor.send_event(notice)
        screen.flush()

    def handle_events():
        while screen.pending_events():
            happened = screen.next_event()
            if happened.type == X.SelectionRequest:
                answer(happened)
            elif happened.type == X.SelectionClear:
                sys.exit(0)

    while True:
        handle_events()
        ready, _, _ = select.select([screen, sys.stdin], [], [])
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if not line:
                return
            screen.sync()
            handle_events()
            print(",".join(asked), flush=True)


if __name__ == "__main__":
    main(sys.argv[1])
