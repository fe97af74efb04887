#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads a program's main window over AT-SPI, as a screen reader does.

Usage: atspi_tree.py PROGRAM TITLE

Run it inside a private D-Bus session (dbus-run-session) with a display. It
turns the screen reader flag on, as a screen reader does, starts PROGRAM,
waits until the window titled TITLE shows its buttons, and prints one line
for it and each object below it: depth, role, name and description,
separated by tabs. Then it ends PROGRAM with SIGTERM. Exit status 0 when the
window was read, 1 when it did not come within the bound.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BOUND_S = 60  # generous: many tests run at once


def announce_screen_reader():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, BOUND_S * 1000, None)


def descendants(node, depth=0):
    yield depth, node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child, depth + 1)


def find_window(pyatspi, title):
    """The window titled `title` once it shows at least two buttons, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        for i in range(app.childCount if app is not None else 0):
            window = app.getChildAtIndex(i)
            if window is None or window.name != title:
                continue
            buttons = [n for _, n in descendants(window) if n.getRoleName() == "push button"]
            if len(buttons) >= 2:
                return window
    return None


def main():
    program, title = sys.argv[1], sys.argv[2]
    announce_screen_reader()
    import pyatspi  # after the flag, so that the registry is up

    child = subprocess.Popen([program])
    try:
        deadline = time.monotonic() + BOUND_S
        window = None
        while window is None and time.monotonic() < deadline and child.poll() is None:
            try:
                window = find_window(pyatspi, title)
            except GLib.Error:
                window = None  # an object went while it was read: try again
            if window is None:
                time.sleep(0.1)
        if window is None:
            ended = child.poll()
            why = f"{program} ended with status {ended}" if ended is not None else f"not within {BOUND_S} s"
            print(f"no window titled {title!r}: {why}", file=sys.stderr)
            return 1
        for depth, node in descendants(window):
            print(f"{depth}\t{node.getRoleName()}\t{node.name}\t{node.description}")
        return 0
    finally:
        child.terminate()
        try:
            child.wait(BOUND_S)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


if __name__ == "__main__":
    sys.exit(main())
