#!/usr/bin/python3
"""A whole test by the keyboard with Orca, the screen reader, listening: what it says is read
from its speech, as a blind user hears it. Each key is pressed once the one before has been
answered, never after a set time.

    orca_test.py PROGRAM QT_VERSION      (under on-screen-reader.sh, which names SPEECH_LOG)
"""

import os
import re
import subprocess
import sys
import time

from orca import orca_platform

LOG = os.environ["SPEECH_LOG"]
WAIT = 30.0  # seconds; Orca and Qt's bridge answer slowly on a loaded machine
QUESTION = "Перед вами пол-бутылки какого-то напитка"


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
    """Presses a key and waits for what it must make Orca say, to its end: Orca 48 stops its speech
    as it takes a key press, and takes one late while it is still busy with the answer before, by
    when the program may have answered this one. Returns where the answer starts."""
    since = len(spoken())
    subprocess.run(["xdotool", "key", key], check=True)
    hear(*expected, since=since)
    return since


def said_once(since, key=None):
    """Fails where an utterance after the position given is the one before it again. The echo
    of the key pressed is left out: a digit's echo is followed by the rating of that name."""
    said = utterances(since)
    if said and key and said[0] == key.lower():
        said.pop(0)
    for before, after in zip(said, said[1:]):
        if before == after:
            fail(f"said twice in a row: {after!r}")


def words(text):
    """A text in words: no punctuation, in lower case."""
    return re.sub(r"[\W_]+", " ", text).strip().lower()


def utterances(since, until=None):
    """What was said between the positions given, one utterance a line, in words."""
    lines = (words(line) for line in spoken()[since:until].splitlines())
    return [line for line in lines if line]


def wait_active(name):
    """Waits until the window of that title is the active one, as the window manager tells. (The
    rules window's title ends in a space, as designed.)"""
    deadline = time.monotonic() + WAIT
    while True:
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name} *$"],
                               capture_output=True, text=True).stdout.split()
        active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                text=True).stdout.strip()
        if active and active in shown:
            return
        if time.monotonic() > deadline:
            fail(f"the window «{name}» not active after {WAIT:.0f} s")
        time.sleep(0.1)


def main(program, qt_version):
    # Where Qt has announcements (6.8), the program announces the question as the window first
    # opens and every rating chosen. Before, a rating chosen by Enter, or by its digit where it has
    # the keyboard already, is confirmed by nothing but the key's echo (see docs/using.md).
    announces = tuple(map(int, qt_version.split(".")[:2])) >= (6, 8)
    # Orca 48 (Debian 13) reads the rules window as it opens, and the test window active again
    # after another closed, only at times (see docs/using.md); and an alert by its description in
    # place of its text (the verdict, not «Конец теста»).
    orca_says_more = int(orca_platform.version.split(".")[0]) < 48
    hear("Screen reader on")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    running = subprocess.Popen([program], env=environment)
    try:
        opening = len(spoken())
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "^Пол-бутылки$"], capture_output=True, text=True,
                                timeout=WAIT).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        # The window, its question, the first statement and where the scale starts.
        hear("Пол-бутылки", "Наполовину пустая", "1", "Не уверен", since=opening)
        hear(QUESTION, since=opening)
        said_once(opening)
        # Its closing dots read as the pause they mean, not as "dot dot dot": nothing but
        # punctuation after its last word.
        end = hear(QUESTION, "Как вы считаете, бутылка", since=opening)
        if re.search(r"\w", spoken()[end:].splitlines()[0]):
            fail("the question's dots were read as words")
        print("the window opens with its question")

        def choose(key, *confirmation, announced=None):
            # The announcement comes before Orca's own words or after them.
            since = press(key, *confirmation)
            if announces and announced:
                hear(announced, since=since)
            said_once(since, key)

        # Each way of choosing is confirmed: a digit that moves the keyboard, Enter, the digit of
        # the rating that has the keyboard, Space.
        choose("3", "3", "selected", announced="Оценка 3")
        print("a digit that moves the keyboard is confirmed")
        if announces:
            press("Left", "2")
            choose("Return", "Оценка 2")
            print("Enter is confirmed")
        press("Tab", "Наполовину полная", "1", "Не уверен")
        if announces:
            choose("1", "Оценка 1")
            print("the digit of the rating that has the keyboard is confirmed")
        else:
            press("1", "1")
        press("Tab", "Зависит от содержимого", "1", "Не уверен")
        press("Right", "2")
        choose("space", "selected", announced="Оценка 2")
        print("Space is confirmed")
        press("Tab", "Всё равно", "1", "Не уверен")
        # The last rating ends the test: the notice, and the verdict with it (a total of 10 or 11).
        press("5", *["Конец теста"] * orca_says_more, "Вы реалист")
        print("the verdict is heard with the end notice")
        # The test window active again, read with its question.
        press("Return", *["Пол-бутылки", QUESTION] * orca_says_more, "Возврат")
        # A new test: the first row, and the rating that has the keyboard.
        press("space", "Наполовину пустая", "1", "not selected radio button", "Не уверен")
        print("a new test names the rating that has the keyboard")
        # The menu's commands by name.
        press("F10", "Снова")
        press("Right", "Выход")
        press("Right", "Правила")
        press("Right", "О программе")
        press("Escape", "radio button")

        def opens(title, *text):
            """Gives the command of that title from the keyboard and closes its window by Escape:
            the window, of that title too, is the first thing said after the key's echo, not where
            the keyboard goes back to in the test window under it. Orca 48 reads the window only
            at times (see docs/using.md)."""
            press("F10", "Снова")
            for command in ("Выход", "Правила", "О программе"):
                press("Right", command)
                if command == title:
                    break
            since = press("Return", *[title, *text] * orca_says_more)
            wait_active(title)
            # Back in the test window, read with its question.
            closing = press("Escape", *["Пол-бутылки", QUESTION] * orca_says_more)
            wait_active("Пол-бутылки")
            opened = [line for line in utterances(since, closing) if line != "return"]
            if opened and not opened[0].startswith(title.lower()):
                fail(f"before the window «{title}», heard {opened[0]!r}")
            said_once(since, "Return")
            return opened

        # Each window opened twice, as people do: the second time is heard as the first.
        for _ in range(2):
            # The word the design breaks for its line read as one.
            opens("Правила", "Прочитайте условие.Затем подумайте", "Нажмите на кнопку")
            print("the rules window is heard first as it opens")
            # Its three lines, the last with the version of Qt it runs on, and nothing else: no line
            # twice, nothing of what was said before.
            about = ("Создатель", "авторы «Пол-бутылки»", "Версия", "1.0", f"Qt {qt_version}")
            opened = opens("О программе", *about)
            if opened and " ".join(opened) != words(" ".join(("О программе frame", *about))):
                fail(f"the about window heard as {opened}")
            print("the about window is heard first as it opens")
    finally:
        running.kill()
        running.wait()
    # Nothing of the markup Orca sends its speech in: the speech module strips it from a message,
    # and what it leaves is the tail of a tag cut in two, bytes of an earlier message in a mangled
    # one.
    if '"/' in spoken():
        fail("heard a message mangled with bytes of earlier ones")
    print("a whole test heard through Orca")


main(*sys.argv[1:])
