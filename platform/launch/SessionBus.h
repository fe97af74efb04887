// SPDX-License-Identifier: MIT
// The user's session bus (DBUS_SESSION_BUS_ADDRESS), checked before the
// display starts. The toolkit connects to it on the GUI thread (for its
// accessibility bridge, so that screen readers can read the windows, and
// for the desktop's menu integration) and waits for its answers with no
// bound: a bus that takes connections and never answers would keep every
// window from showing.
#pragma once

#include <chrono>

class SessionBus {
 public:
  // True when the bus takes a connection but does not answer within
  // `bound`: the addresses of the variable are tried in turn (unix:path=
  // and unix:abstract=), and the first that takes the connection is asked
  // for the EXTERNAL authentication and, once that is accepted, the Hello
  // call. Any answer counts, a refusal too. Not silent: an unset or empty
  // variable, addresses that take no connection (a client then fails at
  // once), and an address of another transport first (tcp:, ...; the
  // toolkit decides).
  static bool Silent(std::chrono::milliseconds bound);
  // Points DBUS_SESSION_BUS_ADDRESS of this process, and so of the
  // programs it starts, at no bus: every D-Bus client then fails at once
  // instead of waiting. Call before other threads use the bus.
  static void Hide();
};
