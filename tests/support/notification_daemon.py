#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A desktop notification service for tests: owns org.freedesktop.Notifications
# on the session bus, prints "ready" once it does, and appends each Notify
# call to the file given as its JSON arguments, one line each.
#   notification_daemon.py FILE [--markup]   (--markup: offers body-markup)
import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node><interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
</interface></node>
"""

record = sys.argv[1]
capabilities = ["body"] + (["body-markup"] if "--markup" in sys.argv else [])
shown = 0


def call(connection, sender, path, interface, method, parameters, invocation):
    global shown
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (capabilities,)))
    elif method == "Notify":
        app, _, icon, summary, body, actions, _, timeout = parameters.unpack()
        with open(record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"app": app, "icon": icon, "summary": summary, "body": body,
                                  "actions": actions, "timeout": timeout}) + "\n")
        shown += 1
        invocation.return_value(GLib.Variant("(u)", (shown,)))
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("test", "velmo", "1", "1.2")))


def acquired(connection, name):
    print("ready", flush=True)


def bus_acquired(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/Notifications", info, call, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, acquired, lambda *_: sys.exit(1))
GLib.MainLoop().run()
