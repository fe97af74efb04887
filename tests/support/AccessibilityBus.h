// SPDX-License-Identifier: MIT
// What a screen reader needs, for one test: a private session bus (see
// PrivateSessionBus), on which the desktop's accessibility bus (Debian's at-spi2-core) starts, with the
// screen reader flag on, so that every program started from then on shows
// its windows over AT-SPI. Find looks a control up there, by what a screen
// reader calls it, and says where it is on the screen.
//
//   AccessibilityBus bus;
//   ... start the program ...
//   std::optional<AccessibilityBus::Box> send = bus.Find(pid, "push button", "Send");
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "tests/support/PrivateSessionBus.h"

class AccessibilityBus {
 public:
  // A control's place on the screen.
  struct Box {
    int x, y, width, height;
  };

  // Starts the bus and turns the screen reader flag on; see Ready. The
  // accessibility bus ends with the session bus.
  AccessibilityBus();

  // False when the bus did not start or the flag could not be set.
  bool Ready() const { return fReady; }

  // Looks once through the windows of process pid for a control that
  // shows on the screen now with this AT-SPI role ("push button", "text",
  // "menu item", ...) and accessible name; its box, or nothing when there
  // is none (yet). Callers wait for it with Eventually.
  static std::optional<Box> Find(pid_t pid, const std::string& role, const std::string& name);

 private:
  PrivateSessionBus fBus;
  bool fReady = false;
};
