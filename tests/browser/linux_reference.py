"""The Linux build's drawing of the test window, for the browser's to be compared with: the
program on the X server this runs on (tests/harness/on-virtual-screen.sh, no window manager), its client
area as drawn at the start and after a whole test of each band, taken with real clicks.

   linux_reference.py PROGRAM FOLDER
writes into FOLDER start.png; verdict-1.png, verdict-3.png and verdict-5.png (every row rated
1, 3 or 5); notice.png, the end notice; rules.png and about.png, the two windows of the menu.
"""
import io
import os
import pathlib
import subprocess
import sys
import time

from PIL import Image

import window_map


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True).stdout


def picture(window):
    xwd = subprocess.run(["xwd", "-silent", "-id", window], check=True, capture_output=True)
    pnm = subprocess.run(["xwdtopnm"], input=xwd.stdout, check=True, capture_output=True)
    return Image.open(io.BytesIO(pnm.stdout)).convert("RGB")


def settled(window, after=None):
    """The window's picture once it has settled (and differs from after, if given)."""
    shown = window_map.settled(lambda: picture(window), unlike=after, pause=0.1, tries=100)
    if shown is None:
        raise AssertionError("the Linux window did not settle")
    return shown


def main(program, folder):
    folder = pathlib.Path(folder)
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    process = subprocess.Popen([program], env=environment)
    try:
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Пол-бутылки$").split()[0]
        start = settled(window)
        start.save(folder / "start.png")
        menu = window_map.menu_bar_height(start)

        def click(point):
            xdotool("mousemove", "--window", window, str(point[0]), str(point[1] + menu),
                    "click", "1")

        def other_window():
            for _ in range(100):
                found = xdotool("search", "--onlyvisible", "--pid", str(process.pid)).split()
                if len(found) > 1:
                    return next(shown for shown in found if shown != window)
                time.sleep(0.1)
            raise AssertionError("no second window showed")

        shown = start
        for rating in (1, 3, 5):
            for row in range(1, 5):
                click(window_map.rating_point(row, rating))
            settled(other_window()).save(folder / "notice.png")
            xdotool("key", "Return")
            shown = settled(window, after=shown)
            shown.save(folder / f"verdict-{rating}.png")
            click(window_map.centre("Button1"))

        commands = window_map.menu_items(start.crop((0, 0, start.width, menu)))
        for command, name in ((2, "rules"), (3, "about")):
            xdotool("mousemove", "--window", window, str(commands[command]), str(menu // 2),
                    "click", "1")
            settled(other_window()).save(folder / f"{name}.png")
            xdotool("key", "Escape")
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    main(*sys.argv[1:])
