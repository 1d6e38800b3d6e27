#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every folder of src/ uses only the floors below it, and the two lowest know no widgets.

The floors, lowest first: system, formats, widgets, state, then picture, text
and dialogs side by side, then app. A file may include its own folder's
headers and those of lower floors; system/ and formats/ include no header of
Qt Widgets. Usage: check_floors.py SOURCE_DIR QT_WIDGETS_INCLUDE_DIR
"""
import pathlib
import re
import sys

FLOORS = {"system": 0, "formats": 1, "widgets": 2, "state": 3, "picture": 4, "text": 4, "dialogs": 4, "app": 5}
WITHOUT_WIDGETS = ("system", "formats")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def widget_headers(folder):
    """The names Qt Widgets' headers are included by: <QLabel>, <QtWidgets/QLabel>, <qlabel.h>."""
    names = {path.name for path in pathlib.Path(folder).iterdir()}
    return names | {"QtWidgets/" + name for name in names} | {"QtWidgets"}


def faults(src, widgets):
    for path in sorted(src.glob("*/*")):
        folder = path.parent.name
        if folder not in FLOORS or path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            found = INCLUDE.match(line)
            if not found:
                continue
            quote, header = found.groups()
            where = f"{path.relative_to(src.parent)}:{number}: {line.strip()}"
            other = header.split("/")[0]
            if quote == '"' and other in FLOORS and other != folder and FLOORS[other] >= FLOORS[folder]:
                yield f"{where}: {folder}/ may not include {other}/"
            if quote == "<" and folder in WITHOUT_WIDGETS and header in widgets:
                yield f"{where}: {folder}/ may not include a header of Qt Widgets"


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    widgets = widget_headers(sys.argv[2])
    found = list(faults(src, widgets))
    for fault in found:
        print(fault)
    checked = sum(1 for path in src.glob("*/*") if path.parent.name in FLOORS)
    if checked == 0:
        print(f"no source files found under {src}")
        return 1
    if found:
        print(f"{len(found)} includes go up a floor or reach the widgets from below")
        return 1
    print(f"the includes of all {checked} source files stay on their floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
