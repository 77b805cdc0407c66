#!/usr/bin/python3
"""A whole test by the keyboard with Orca, the screen reader, listening: what it says is read
from its speech, as a blind user hears it. Each key is pressed once the one before has been
answered, never after a set time.

    orca_test.py PROGRAM      (under on-screen-reader.sh, which names SPEECH_LOG)
"""

import os
import subprocess
import sys
import time

from orca import orca_platform

LOG = os.environ["SPEECH_LOG"]
WAIT = 30.0  # seconds; Orca and Qt's bridge answer slowly on a loaded machine


def spoken():
    # Orca 48's echo of a digit key reaches the speech module as bytes that are not text.
    with open(LOG, encoding="utf-8", errors="replace") as log:
        return log.read()


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    print("Orca said:\n" + spoken(), file=sys.stderr)
    sys.exit(1)


def hear(*texts, since=0):
    """Waits until each text has been said, in this order, after the position given; returns the
    position after the last."""
    deadline = time.monotonic() + WAIT
    while True:
        said, position = spoken(), since
        for text in texts:
            found = said.find(text, position)
            if found < 0:
                break
            position = found + len(text)
        else:
            return position
        if time.monotonic() > deadline:
            fail(f"not heard after {WAIT:.0f} s: {texts}")
        time.sleep(0.1)


def press(key, *expected):
    """Presses a key and waits for what it must make Orca say."""
    since = len(spoken())
    subprocess.run(["xdotool", "key", key], check=True)
    return hear(*expected, since=since)


def main(program):
    # Orca 48 (Debian 13) says less: the first window to open, before anything had the focus, by
    # its title and role alone (not the question); an alert by its description in place of its
    # text (the verdict, not «Конец теста»); and the rules window as it opens, and the test window
    # active again after another closed, only at times (each seen silent once).
    orca_says_more = int(orca_platform.version.split(".")[0]) < 48
    hear("Screen reader on")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    running = subprocess.Popen([program], env=environment)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "^Пол-бутылки$"], capture_output=True, text=True,
                                timeout=WAIT).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        # The window, its question, the first statement and where the scale starts.
        question = ["Перед вами пол-бутылки какого-то напитка"] * orca_says_more
        hear("Пол-бутылки", *question, "Наполовину пустая", "1", "Не уверен")
        print("the window opens" + " with its question" * orca_says_more)
        # Each rating chosen is confirmed; each row is named as Tab reaches it.
        press("3", "3", "selected")
        for statement, rating in [("Наполовину полная", "4"), ("Зависит от содержимого", "2")]:
            press("Tab", statement)
            press(rating, rating, "selected")
        press("Tab", "Всё равно")
        # The last rating ends the test: the notice, and the verdict with it.
        press("5", *["Конец теста"] * orca_says_more, "Вы реалист")
        print("the verdict is heard with the end notice")
        press("Return", "Возврат")
        # A new test: the first row, and the rating that has the keyboard.
        press("space", "Наполовину пустая", "1", "not selected radio button")
        print("a new test names the rating that has the keyboard")
        # The menu's commands by name; the rules, read as their window opens.
        press("F10", "Снова")
        press("Right", "Выход")
        press("Right", "Правила")
        if orca_says_more:
            press("Return", "Правила", "Прочитайте условие.Затем подумайте")
            print("the rules are read as their window opens")
            press("Escape", "Пол-бутылки")
    finally:
        running.kill()
        running.wait()
    print("a whole test heard through Orca")


main(sys.argv[1])
