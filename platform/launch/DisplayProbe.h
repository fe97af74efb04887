// SPDX-License-Identifier: MIT
// Whether a display can be reached, found out before anything starts a
// display connection (a toolkit that finds none ends the process).
//
// The display is reachable when the platform plugin that QT_QPA_PLATFORM
// names needs none (offscreen, vnc, ...), or when one of these answers a
// connect: the X server of DISPLAY (":N" or "unix:N", at
// /tmp/.X11-unix/XN, abstract or on the file system), or the Wayland
// compositor of WAYLAND_DISPLAY (a socket name under $XDG_RUNTIME_DIR, or
// an absolute path). An X display on another host cannot be probed without
// the network and counts as reachable; the toolkit then decides. Empty
// variables count as unset.
#pragma once

class DisplayProbe {
 public:
  static bool Reachable();
};
