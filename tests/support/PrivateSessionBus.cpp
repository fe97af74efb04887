// SPDX-License-Identifier: MIT
#include "tests/support/PrivateSessionBus.h"

#include <cstdlib>

using namespace std::chrono_literals;

// Starts a dbus-daemon and puts the address it prints into the environment until the destructor
// restores the former state. The variable belongs to the whole process, so the lifetimes of two
// such objects must nest.
PrivateSessionBus::PrivateSessionBus() {
  // Unset differs from empty: with nothing saved, the destructor removes the variable.
  if (const char* address = getenv("DBUS_SESSION_BUS_ADDRESS")) fSavedAddress = address;
  fBus = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
  const std::string address = fBus->ReadLine(20s);
  if (address.empty()) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  fRunning = true;
}

PrivateSessionBus::~PrivateSessionBus() {
  fBus.reset();
  if (fSavedAddress) setenv("DBUS_SESSION_BUS_ADDRESS", fSavedAddress->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
