#include "bench/BenchDesktop.h"

#include <cstdio>

BenchDesktop::BenchDesktop() {
  fHome.WriteFile(".config/msmtp/config", "account default\nhost 127.0.0.1\nfrom me@example.org\n");
}

bool BenchDesktop::Ready() const {
  if (fX.Running() && fWatch.IsOpen()) return true;
  std::fprintf(stderr, "no X server with the DAMAGE extension (Debian's xvfb)\n");
  return false;
}
