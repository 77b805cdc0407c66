"""What the accessibility-bus tests share: finding the program's objects on the bus, waiting for
them, and giving actions that must be answered at once."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Seconds. A blocked reply takes the bus's 25-second time-out; one that opens a window (the last
# rating, the end notice) took 1.1 s with the sanitizers on a loaded machine.
ANSWER_WITHIN = 5.0
# libatspi gives up on a call after 800 ms, once the program has been on the bus for 15 s, and
# says no reply came: act() times the answer itself, and a call waits up to the bus's time-out.
pyatspi.setTimeout(25000, 15000)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    """Handles what the bus has sent, for at least the given time."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(what, look, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        found = look()
        if found is not None:
            return found
        time.sleep(0.05)
    fail("no " + what)


def children(node):
    """A node's children; none of one that has gone, as a window that has just closed goes."""
    try:
        count = node.childCount
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is not None:
            yield child


def find(node, role, name):
    for child in children(node):
        try:
            if child.getRole() == role and child.name == name:
                return child
        except GLib.Error:  # gone meanwhile
            continue
        below = find(child, role, name)
        if below is not None:
            return below
    return None


def application():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.name == "bottle":
            return app
    return None


def act(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail(f"{node.name!r} offers {names}, not {action}")
    started = time.monotonic()
    actions.doAction(names.index(action))
    took = time.monotonic() - started
    if took > ANSWER_WITHIN:
        fail(f"{action} on {node.name!r} was answered after {took:.1f} s")


def refuses_unoffered(node, what):
    """Asks a control for its first action where it offers none: the bridge must not do it."""
    try:
        done = node.queryAction().doAction(0)
    except Exception:  # the bridge answers an action it does not offer with an error
        done = False
    if done:
        fail(f"{what}: an action it does not offer was done")


def has_state(node, state):
    return node.getState().contains(state)


def enabled(node):
    return has_state(node, pyatspi.STATE_ENABLED)


def start(program):
    """Starts the program with its accessibility bridge on: on the X server, or where a Wayland
    compositor is named, on it."""
    # Not offscreen: that platform has no accessibility bridge.
    platform = "wayland" if "WAYLAND_DISPLAY" in os.environ else "xcb"
    environment = dict(os.environ, QT_QPA_PLATFORM=platform, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    # As in a session that names its bus only by the runtime folder's socket.
    if os.environ.get("BUS_IN_RUNTIME_FOLDER"):
        del environment["DBUS_SESSION_BUS_ADDRESS"]
    return subprocess.Popen([program], env=environment)


def ended(running, what):
    """Waits for the program to end by itself with exit code 0."""
    try:
        code = running.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("the program did not end after " + what)
    if code != 0:
        fail(f"the program ended with exit code {code}")
