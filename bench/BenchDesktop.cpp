// SPDX-License-Identifier: MIT
#include "bench/BenchDesktop.h"

#include <cstdio>
#include <cstdlib>

// Writes the mail set-up into the temporary home, reports whether display and watch came up, and
// picks the executable to measure.
BenchDesktop::BenchDesktop() {
  fHome.WriteFile(".config/msmtp/config", "account default\nhost 127.0.0.1\nfrom me@example.org\n");
}

bool BenchDesktop::Ready() const {
  if (fX.Running() && fWatch.IsOpen()) return true;
  std::fprintf(stderr, "no X server with the DAMAGE extension (Debian's xvfb)\n");
  return false;
}

const char* BenchDesktop::Velmo() {
  const char* chosen = std::getenv("VELMO");
  // An empty VELMO counts as unset.
  return chosen && *chosen ? chosen : VELMO_EXECUTABLE;
}
