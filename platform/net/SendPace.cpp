// SPDX-License-Identifier: MIT
#include "platform/net/SendPace.h"

#include <cassert>

// Measures a transfer against a minimum rate: Took moves the mark that Start set only when the
// bytes counted since then cover the time elapsed.
SendPace::SendPace(size_t minimum, Clock::duration window) : fMinimum(minimum), fWindow(window) {
  assert(window > Clock::duration::zero());
}

void SendPace::Start(Clock::time_point now) {
  fLastProgress = now;
  fSinceProgress = 0;
}

void SendPace::Took(size_t bytes, Clock::time_point now) {
  fSinceProgress += bytes;
  // In floating point: bytes times nanoseconds overflow 64 bits.
  const double due = double(fMinimum) * double((now - fLastProgress).count()) / double(fWindow.count());
  // At 1000 bytes per 10 s, 400 are due after 4 s; 399 leave the mark and stay counted.
  if (double(fSinceProgress) < due) return;
  fLastProgress = now;
  fSinceProgress = 0;
}
