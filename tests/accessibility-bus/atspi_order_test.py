#!/usr/bin/python3
"""Two actions at once through the accessibility bus, the second given as soon as the first is
answered (a rating, «Возврат», «Правила», OK on the end notice, a click of the mouse): each must be
done by the time it is answered, in the order given, and one refused after the first is refused
then. And a key held down on the end notice, long enough for the keyboard to repeat it (Enter,
Space, keypad Enter), closes the notice and decides nothing more.

    atspi_order_test.py PROGRAM      (on an X server with a window manager)
"""

import subprocess
import sys
import time

import pyatspi

from atspi_support import (act, application, children, enabled, fail, find, has_state, pump,
                           refuses_unoffered, start, wait_for)

STATEMENTS = ["Наполовину пустая", "Наполовину полная", "Зависит от содержимого", "Всё равно"]
# Longer than an X server's delay before a held key repeats (660 ms by default), and a few
# repeats more.
HOLD = 1.0  # seconds


class Program:
    def __init__(self):
        self.app = wait_for("program on the bus", application)
        self.window = wait_for("test window",
                               lambda: find(self.app, pyatspi.ROLE_FRAME, "Пол-бутылки"))
        self.rows = [find(self.window, pyatspi.ROLE_PANEL, statement) for statement in STATEMENTS]
        self.again = find(self.window, pyatspi.ROLE_PUSH_BUTTON, "Возврат")
        self.rules = find(self.window, pyatspi.ROLE_MENU_ITEM, "Правила")
        if None in self.rows or self.again is None or self.rules is None:
            fail("a row, «Возврат» or «Правила» is not on the bus")

    def rating(self, row, rating):
        return find(self.rows[row - 1], pyatspi.ROLE_RADIO_BUTTON, str(rating))

    def state(self):
        """Each row's chosen rating ("-" for none) and whether it is enabled, as "22-- 1110"."""
        chosen = ""
        for row in self.rows:
            checked = [button.name for button in children(row)
                       if has_state(button, pyatspi.STATE_CHECKED)]
            chosen += checked[0] if checked else "-"
        return chosen + " " + "".join("1" if enabled(row) else "0" for row in self.rows)

    def over(self):
        """The window over the test window, by its name: the rules, the end notice, or none."""
        shown = [child.name for child in children(self.app)
                 if child.name != "Пол-бутылки" and has_state(child, pyatspi.STATE_SHOWING)]
        return shown[0] if len(shown) == 1 else ", ".join(shown) or None

    def answer(self, ratings):
        """Chooses the ratings in rows 1, 2 and on, each once the row before has opened it."""
        for row, rating in enumerate(ratings, start=1):
            wait_for(f"row {row} enabled",
                     lambda: True if enabled(self.rows[row - 1]) else None)
            act(self.rating(row, rating), "Toggle")

    def notice(self):
        notice = wait_for("the end notice", lambda: find(self.app, pyatspi.ROLE_ALERT, "bottle"))
        wait_for("the end notice active",
                 lambda: True if has_state(notice, pyatspi.STATE_ACTIVE) else None)
        return notice

    def restart(self):
        """Back to a fresh test, with the test window active."""
        if self.over() == "bottle":
            act(find(self.notice(), pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
        elif self.over() is not None:
            subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for("nothing over the test window", lambda: True if self.over() is None else None)
        wait_for("the test window active",
                 lambda: True if has_state(self.window, pyatspi.STATE_ACTIVE) else None)
        act(self.again, "Press")
        wait_for("a fresh test", lambda: True if self.state() == "---- 1000" else None)


def given(program, action):
    """Gives an action as an assistive tool or a person does; one the control does not offer is
    asked for anyway, and must be refused."""
    if action == "OK":
        node, name = find(program.notice(), pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press"
    elif action == "Возврат":
        node, name = program.again, "Press"
    elif action == "Правила":
        node, name = program.rules, "Press"
    elif action.startswith("click "):
        row, rating = map(int, action.split()[1].split(":"))
        place = program.rating(row, rating).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(place.x + place.width // 2),
                        str(place.y + place.height // 2), "click", "1"], check=True)
        return
    else:
        row, rating = map(int, action.split(":"))
        node, name = program.rating(row, rating), "Toggle"
    if node.queryAction().nActions:
        act(node, name)
    else:
        refuses_unoffered(node, action)


# Ratings chosen first, two actions given at once ("1:5" is rating 5 in row 1 through the bus,
# "click 1:5" by the mouse), and what the test window shows then, and the window over it.
PAIRS = [
    ([2, 2], ["Возврат", "1:5"], "5--- 1100", None),
    ([2, 2], ["Возврат", "click 1:5"], "5--- 1100", None),
    ([2, 2], ["Возврат", "Правила"], "---- 1000", "Правила "),
    # The row greyed by the restart refuses the rating.
    ([5, 5, 5], ["Возврат", "4:3"], "---- 1000", None),
    ([5, 5, 5, 5], ["OK", "Возврат"], "---- 1000", None),
]


def actions_in_order(program):
    for ratings, actions, shown, over in PAIRS:
        program.restart()
        program.answer(ratings)
        if len(ratings) == 4:
            program.notice()
        first, second = actions
        given(program, first)
        given(program, second)
        # What the first did is there as soon as the second is answered (a click a moment later
        # would not be yet), and nothing of either comes later.
        seen = program.state()
        if seen != shown:
            fail(f"{first}, then {second}: {seen} as they were answered, not {shown}")
        wait_for(f"{over!r} over the test window after {first}, then {second}",
                 lambda: True if program.over() == over else None)
        pump(0.5)
        if (program.state(), program.over()) != (shown, over):
            fail(f"{first}, then {second}: {program.state()} under {program.over()!r} afterwards, "
                 f"not {shown} under {over!r}")
        print(f"{first}, then at once {second}: done in that order as they were answered")


def held_keys(program):
    for key in ["Return", "space", "KP_Enter"]:
        program.restart()
        program.answer([5, 5, 5, 5])
        program.notice()
        subprocess.run(["xdotool", "keydown", key], check=True)
        time.sleep(HOLD)
        subprocess.run(["xdotool", "keyup", key], check=True)
        wait_for(f"the end notice closed by {key} held",
                 lambda: True if program.over() is None else None)
        pump(0.5)
        if program.state() != "5555 0000":
            fail(f"{key} held on the end notice: {program.state()} afterwards, not the test as "
                 "it ended")
        print(f"{key} held on the end notice closes it and decides nothing more")


def main(program_file):
    running = start(program_file)
    try:
        program = Program()
        actions_in_order(program)
        held_keys(program)
    finally:
        running.kill()
        running.wait()


main(sys.argv[1])
