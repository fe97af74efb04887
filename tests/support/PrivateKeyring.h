// SPDX-License-Identifier: MIT
// A desktop keyring for one test: a private session bus of its own (see
// PrivateSessionBus), and gnome-keyring-daemon's Secret Service on it, with a
// login keyring made fresh and unlocked in the test's home. The daemon
// ends with the bus.
// secret-tool stores and looks up passwords as a user would.
#pragma once

#include <string>

#include "tests/support/PrivateSessionBus.h"

class PrivateKeyring {
 public:
  // home: the test's temporary home, which keeps the keyring files.
  explicit PrivateKeyring(const std::string& home);
  // The daemon ends with the bus.

  // False when the bus or the daemon did not start.
  bool Ready() const { return fReady; }

  // secret-tool store --label=msmtp host HOST service smtp user USER.
  bool Store(const std::string& host, const std::string& user, const std::string& password) const;
  // secret-tool lookup host HOST service smtp user USER; "" when none.
  std::string Lookup(const std::string& host, const std::string& user) const;

 private:
  std::string fDataHome;
  PrivateSessionBus fBus;
  bool fReady = false;
};
