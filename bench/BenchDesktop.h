// SPDX-License-Identifier: MIT
// What the X benchmarks run in: a temporary home whose msmtp set-up names
// a sender and a server host, as a user's would, a private X server, and a
// watch on it. Ready() says, on standard error, when something is missing.
#pragma once

#include "bench/X11Watch.h"
#include "tests/support/TempHome.h"
#include "tests/support/XServer.h"

class BenchDesktop {
 public:
  BenchDesktop();
  bool Ready() const;
  // The velmo to measure: $VELMO when set (another build's, to compare),
  // else this build's.
  static const char* Velmo();
  X11Watch& Watch() { return fWatch; }

 private:
  TempHome fHome;
  XServer fX;
  X11Watch fWatch;
};
