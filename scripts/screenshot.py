"""Makes docs/screenshot.png: the main window under Xvfb, started in a folder
of sample files, with a picture clicked in the file list.
Run through scripts/screenshot.sh, which provides the X session."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from veskarin_e2e import App, click, role_name  # noqa: E402

binary, output = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as folder:
    samples = os.path.join(folder, "样例")
    os.mkdir(samples)
    subprocess.run(["convert", "-size", "900x560", "gradient:#1d4e89-#f4b860",
                    "-fill", "#fff6d5", "-draw", "circle 660,170 700,170",
                    "-fill", "#2d5a27", "-draw", "polygon 0,560 0,400 260,300 520,420 760,330 900,380 900,560",
                    os.path.join(samples, "日落.jpg")], check=True)
    subprocess.run(["convert", "-size", "320x200", "plasma:", os.path.join(samples, "云.png")], check=True)
    with open(os.path.join(samples, "读我.txt"), "w", encoding="utf-8") as f:
        f.write("第一章\n天下大势,分久必合,合久必分。\n")
    app = App(binary, samples)
    try:
        app.window("Ondrelle")
        files = app.find(name="文件")
        click(app.find(root=files, name="日落.jpg", predicate=lambda n: role_name(n) in ("list item", "table cell")))
        time.sleep(1.0)
        os.makedirs(os.path.dirname(output), exist_ok=True)
        subprocess.run(["import", "-window", "root", output], check=True)
        print(f"wrote {output}")
    finally:
        app.stop()
