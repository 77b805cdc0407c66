#!/usr/bin/python3
"""Starts the program and takes one whole test through the accessibility bus alone, as a screen
reader does: finds the rows by their statements, toggles a rating in each, reads the verdict back,
presses the end dialog's OK, then «Возврат», after which the one object a screen reader is told has
the keyboard is row 1's first rating (where a window can have the keyboard), and then «Выход», after
which the program must end with exit code 0. Every action must be answered at once.

    atspi_whole_test.py PROGRAM
"""

import os
import sys

import pyatspi

from atspi_support import act, application, enabled, ended, fail, find, pump, start, wait_for

STATEMENTS = ["Наполовину пустая", "Наполовину полная", "Зависит от содержимого", "Всё равно"]
RATINGS = [4, 2, 3, 4]
VERDICT = "Вы реалист"

announced = []
# What took the keyboard, in order, as a screen reader is told.
focused = []


def main(program):
    # Listening before the program starts: its bridge asks at start-up what is listened to.
    pyatspi.Registry.registerEventListener(
        lambda event: announced.append(event.source.name)
        if event.type == "object:property-change:accessible-name" else None,
        # Qt's bridge sends property changes to listeners of them all.
        "object:property-change")
    pyatspi.Registry.registerEventListener(
        lambda event: focused.append(event.source) if event.detail1 else None,
        "object:state-changed:focused")
    running = start(program)
    try:
        take_the_test()
        ended(running, "«Выход»")
    finally:
        if running.poll() is None:
            running.kill()
    print("the whole test was taken through the accessibility bus")


def take_the_test():
    app = wait_for("program on the bus", application)
    window = wait_for("test window", lambda: find(app, pyatspi.ROLE_FRAME, "Пол-бутылки"))
    rows = [find(window, pyatspi.ROLE_PANEL, statement) for statement in STATEMENTS]
    if None in rows:
        fail("a row is not named by its statement")
    if [enabled(row) for row in rows] != [True, False, False, False]:
        fail("rows 2 to 4 are not shown as disabled at the start")

    for row, rating in zip(rows, RATINGS):
        wait_for(f"enabled row {row.name!r}", lambda: row if enabled(row) else None)
        button = find(row, pyatspi.ROLE_RADIO_BUTTON, str(rating))
        act(button, "Toggle")

    wait_for("verdict on the panel", lambda: find(window, pyatspi.ROLE_LABEL, VERDICT))
    wait_for("announcement of the verdict", lambda: True if VERDICT in announced else None)
    if any(enabled(row) for row in rows):
        fail("rows still enabled after the test")

    dialog = wait_for("end-of-test dialog", lambda: find(app, pyatspi.ROLE_ALERT, "bottle"))
    if find(dialog, pyatspi.ROLE_LABEL, "Конец теста") is None:
        fail("the dialog does not say «Конец теста»")
    ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
    if ok is None:
        fail("the dialog has no OK button")
    act(ok, "Press")
    wait_for("dialog to close", lambda: None if find(app, pyatspi.ROLE_ALERT, "bottle") else True)

    if "WAYLAND_DISPLAY" not in os.environ:  # weston's headless screen gives no window the keys
        keyboard_after_restart(window, rows[0])

    act(find(window, pyatspi.ROLE_PUSH_BUTTON, "Выход"), "Press")


def keyboard_after_restart(window, first_row):
    """A new test by «Возврат»: the keyboard goes to row 1's first rating, and a screen reader is
    told of that one alone, not of the row first."""
    again = find(window, pyatspi.ROLE_PUSH_BUTTON, "Возврат")
    wait_for("«Возврат» focused after the test",
             lambda: True if again.getState().contains(pyatspi.STATE_FOCUSED) else None)
    pump(0.5)
    focused.clear()
    act(again, "Press")
    first = find(first_row, pyatspi.ROLE_RADIO_BUTTON, "1")
    wait_for("focus on row 1's first rating after «Возврат»",
             lambda: True if focused and focused[-1] == first else None)
    pump(0.5)
    if focused != [first]:
        fail("after «Возврат» the keyboard went to " +
             ", ".join(f"{node.getRoleName()} {node.name!r}" for node in focused))


main(sys.argv[1])
