#!/usr/bin/python3
"""Gives the test window commands through the accessibility bus while each of its modal windows
shows (the rules, the about window, the end notice): a rating, «Снова», «Возврат», «Правила»,
«О программе», «Выход». None may be offered, none may be done when asked for anyway, and none may
change the test window's state or open another window. Then each menu command and button is given
with nothing modal showing: every one must be answered at once, also those that open a window; a
window asked for twice shows once. Each modal window asked for while another program is active
still belongs to the test window: the window manager is told it is a dialog over it. Where Qt
announces, the question is announced once. And the menu's «Выход» ends the program.

    atspi_modal_test.py PROGRAM
"""

import subprocess
import sys

import pyatspi

from atspi_support import (act, application, children, ended, enabled, fail, find, has_state,
                           pump, refuses_unoffered, start, wait_for)

STATEMENTS = ["Наполовину пустая", "Наполовину полная", "Зависит от содержимого", "Всё равно"]
COMMANDS = ["Снова", "Выход", "Правила", "О программе"]
# The windows by role and name as the bus shows them.
RULES = (pyatspi.ROLE_FRAME, "Правила ")
ABOUT = (pyatspi.ROLE_FRAME, "О программе")
NOTICE = (pyatspi.ROLE_ALERT, "bottle")
# Qt's animated click: 100 ms from a press through the bus to the click.
CLICK_DELAY = 0.15


class Program:
    def __init__(self):
        # Its start, with the sanitizers on a loaded machine, took more than 10 s.
        self.app = wait_for("program on the bus", application, seconds=30)
        self.window = wait_for("test window",
                               lambda: find(self.app, pyatspi.ROLE_FRAME, "Пол-бутылки"))
        self.rows = [find(self.window, pyatspi.ROLE_PANEL, statement) for statement in STATEMENTS]
        self.commands = {name: find(self.window, pyatspi.ROLE_MENU_ITEM, name)
                         for name in COMMANDS}
        self.buttons = {name: find(self.window, pyatspi.ROLE_PUSH_BUTTON, name)
                        for name in ["Возврат", "Выход"]}
        if None in self.rows or None in self.commands.values() or None in self.buttons.values():
            fail("a row, a menu command or a button of the test window is not on the bus")
        # The window's objects stay what they are while the program runs: each is looked for once,
        # and its state read from it, each a call through the bus.
        self.ratings = [{button.name: button for button in children(row)} for row in self.rows]
        self.labels = [node for node in descendants(self.window)
                       if node.getRole() == pyatspi.ROLE_LABEL]

    def rating(self, row, rating):
        return self.ratings[row - 1][str(rating)]

    def showing(self):
        """The program's windows that show, by role and name."""
        return sorted((child.getRole(), child.name) for child in children(self.app)
                      if has_state(child, pyatspi.STATE_SHOWING))

    def state(self):
        """What the test window shows: each row's state and chosen rating, and every text."""
        rows = []
        for row, ratings in zip(self.rows, self.ratings):
            chosen = [name for name, button in sorted(ratings.items())
                      if has_state(button, pyatspi.STATE_CHECKED)]
            rows.append((enabled(row), chosen))
        return rows, [label.name for label in self.labels]

    def choose(self, row, rating):
        wait_for(f"row {row} enabled", lambda: True if enabled(self.rows[row - 1]) else None)
        act(self.rating(row, rating), "Toggle")
        wait_for(f"rating {rating} chosen in row {row}",
                 lambda: True if has_state(self.rating(row, rating), pyatspi.STATE_CHECKED)
                 else None)

    def wait_showing(self, windows, why):
        expected = sorted([(pyatspi.ROLE_FRAME, "Пол-бутылки")] + windows)
        wait_for(f"{expected} showing {why} (showing: {self.showing()})",
                 lambda: True if self.showing() == expected else None)

    def modal(self, window):
        """A window of the program: one of the application's own children on the bus."""
        def shown():
            for child in children(self.app):
                if (child.getRole(), child.name) == window:
                    return child
            return None
        return wait_for(f"{window[1]!r} window", shown)


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def press_escape():
    subprocess.run(["xdotool", "key", "Escape"], check=True)


def open_rules(program):
    act(program.commands["Правила"], "Press")
    program.wait_showing([RULES], "after «Правила»")


def open_about(program):
    act(program.commands["О программе"], "Press")
    program.wait_showing([ABOUT], "after «О программе»")


def open_notice(program):
    for row, rating in enumerate([5, 5, 5, 5], start=1):
        program.choose(row, rating)
    program.wait_showing([NOTICE], "at the end of the test")


def close_by_escape(program, window):
    modal = program.modal(window)
    wait_for(f"{window[1]!r} active", lambda: True if has_state(modal, pyatspi.STATE_ACTIVE)
             else None)
    press_escape()
    program.wait_showing([], f"after Escape in {window[1]!r}")


def close_notice(program, window):
    act(find(program.modal(window), pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
    program.wait_showing([], "after OK")


def refused(node, what, window):
    """Under a modal window a command offers no action, and one asked for anyway is not done."""
    actions = node.queryAction()
    offered = [actions.getName(i) for i in range(actions.nActions)]
    if offered:
        fail(f"{what} under {window[1]!r} offers {offered}")
    refuses_unoffered(node, f"{what} under {window[1]!r}")


def refused_under(program, window, opening, closing):
    """Opens a modal window, gives each command to the test window under it, closes it."""
    opening(program)
    targets = {
        "a rating in row 3": program.rating(3, 2),
        "«Снова»": program.commands["Снова"],
        "«Возврат»": program.buttons["Возврат"],
        "«Правила»": program.commands["Правила"],
        "«О программе»": program.commands["О программе"],
        "menu «Выход»": program.commands["Выход"],
        "button «Выход»": program.buttons["Выход"],
    }
    before = program.state()
    for what, node in targets.items():
        refused(node, what, window)
        # A press done anyway would be Qt's click, which comes 100 ms after the press is answered,
        # and open its window then. The program has handled it once it answers after that.
        pump(CLICK_DELAY)
        if program.state() != before:
            fail(f"{what} under {window[1]!r} changed the test window: {before} -> "
                 f"{program.state()}")
        if program.showing() != sorted([(pyatspi.ROLE_FRAME, "Пол-бутылки"), window]):
            fail(f"{what} under {window[1]!r}: showing {program.showing()}")
    closing(program, window)
    print(f"under {window[1]!r}: each of {', '.join(targets)} refused")


def x_window(title):
    """The X window that shows with this title, by its number; None while there is none."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True).stdout.split()
    return int(found[0]) if len(found) == 1 else None


def x_property(window, name):
    return subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True,
                          check=True).stdout


def owned_while_elsewhere(program, elsewhere, window, opening, closing):
    """Opens a modal window through the bus while another program, whose X window is given, is
    active: it must still be a dialog over the test window, as when a person opens it there."""
    subprocess.run(["xdotool", "windowactivate", "--sync", str(elsewhere)], check=True)
    opening(program)
    modal = wait_for(f"{window[1]!r} on the X server", lambda: x_window(window[1]))
    owner = x_property(modal, "WM_TRANSIENT_FOR").strip()
    if not owner.endswith(f" {x_window('Пол-бутылки'):#x}"):
        fail(f"{window[1]!r} opened while another program is active does not belong to the "
             f"test window: {owner}")
    if "_NET_WM_WINDOW_TYPE_DIALOG" not in x_property(modal, "_NET_WM_WINDOW_TYPE"):
        fail(f"{window[1]!r} opened while another program is active is not a dialog")
    subprocess.run(["xdotool", "windowactivate", "--sync", str(modal)], check=True)
    closing(program, window)
    print(f"{window[1]!r}, opened while another program is active, is a dialog over the test "
          "window")


# What the program announces, where Qt has announcements (6.8): the question, once, the first time
# the test window is active; each rating chosen.
announced = []


def main(program_file):
    pyatspi.Registry.registerEventListener(lambda event: announced.append(str(event.any_data)),
                                           "object:announcement")
    running = start(program_file)
    try:
        program = Program()
        # First, as a window that was never shown has nothing of an earlier showing about it.
        other = subprocess.Popen(["xmessage", "-title", "elsewhere", "another program"])
        try:
            elsewhere = wait_for("the other program's window", lambda: x_window("elsewhere"))
            for window, opening, closing in [(RULES, open_rules, close_by_escape),
                                             (ABOUT, open_about, close_by_escape),
                                             (NOTICE, open_notice, close_notice)]:
                owned_while_elsewhere(program, elsewhere, window, opening, closing)
        finally:
            other.kill()
            other.wait()
        act(program.buttons["Возврат"], "Press")
        wait_for("a new test", lambda: True if enabled(program.rows[0]) else None)
        # A test under way, with row 3 open: a choice there would move it on.
        program.choose(1, 3)
        program.choose(2, 1)
        refused_under(program, RULES, open_rules, close_by_escape)
        refused_under(program, ABOUT, open_about, close_by_escape)
        act(program.buttons["Возврат"], "Press")
        wait_for("a new test", lambda: None if enabled(program.rows[1]) else True)
        program.choose(1, 3)
        program.choose(2, 1)
        open_notice(program)
        refused_under(program, NOTICE, lambda _: None, close_notice)

        # With nothing modal, every command answers at once (act checks), whatever it opens.
        act(program.commands["Снова"], "Press")
        act(program.buttons["Возврат"], "Press")
        # Asked for twice in a row, each window shows once: the second request finds it showing.
        for window, opening in [(RULES, open_rules), (ABOUT, open_about)]:
            opening(program)
            refused(program.commands[window[1].strip()], "a second request", window)
            program.wait_showing([window], f"after a second request for {window[1]!r}")
            close_by_escape(program, window)
        # Active again after each window above, the test window said its question only the first
        # time.
        pump(0.1)
        questions = [text for text in announced if text.startswith("Перед вами пол-бутылки")]
        if len(questions) > 1:
            fail(f"the question announced {len(questions)} times")
        if any(text.startswith("Оценка") for text in announced) and not questions:
            fail("the question never announced, the ratings chosen were")
        act(program.commands["Выход"], "Press")
        ended(running, "«Выход» on the menu")
    finally:
        if running.poll() is None:
            running.kill()
    print("modal windows refuse every command to the test window through the bus")


main(sys.argv[1])
