// SPDX-License-Identifier: MIT
// A private D-Bus session bus for one test: while the object lives,
// DBUS_SESSION_BUS_ADDRESS points to it, so that the test and every
// program it starts meet there and never on the user's own bus. The bus
// starts the services it knows (Debian's service files) when first asked.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"

class PrivateSessionBus {
 public:
  // Starts dbus-daemon and points the address to it; see Running.
  PrivateSessionBus();
  // Ends the bus, and with it the services it started; restores the address.
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // False when the bus did not start (the address is then left alone).
  bool Running() const { return fRunning; }

 private:
  std::optional<std::string> fSavedAddress;
  std::unique_ptr<ChildProcess> fBus;
  bool fRunning = false;
};
