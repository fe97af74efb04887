#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Finds a control of a running program over AT-SPI, as a screen reader does.

Usage: atspi_find.py PID ROLE NAME

Run it with the session bus of the program (DBUS_SESSION_BUS_ADDRESS) on
which the accessibility bus runs. It looks once through the windows of the
process PID for an object that shows on the screen, whose role is ROLE
("push button", "text", "menu item", ...) and whose accessible name is
NAME, and prints where it is on the screen: "x y width height". Exit status
0 when it was found, 1 when not (yet), 2 on wrong usage.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def descendants(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from descendants(child)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def find(pid, role, name):
    """The extents of the first showing object that matches, or None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for node in descendants(app):
            if node.get_name() == name and node.get_role_name() == role and showing(node):
                return node.get_extents(Atspi.CoordType.SCREEN)
    return None


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        extents = find(int(sys.argv[1]), sys.argv[2], sys.argv[3])
    except GLib.Error as error:  # an object went while it was read
        print(error, file=sys.stderr)
        return 1
    if extents is None or extents.width <= 0 or extents.height <= 0:
        return 1
    print(extents.x, extents.y, extents.width, extents.height)
    return 0


if __name__ == "__main__":
    sys.exit(main())
