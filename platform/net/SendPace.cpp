#include "platform/net/SendPace.h"

#include <cassert>

SendPace::SendPace(size_t minimum, Clock::duration window) : fMinimum(minimum), fWindow(window) {
  assert(window > Clock::duration::zero());
}

void SendPace::Start(Clock::time_point now) {
  fLastProgress = now;
  fWindowStart = now;
  fWindowBytes = 0;
}

void SendPace::Took(size_t bytes, Clock::time_point now) {
  // A window that ended short of the minimum is over; a new one starts
  // with these bytes.
  if (now - fWindowStart > fWindow) {
    fWindowStart = now;
    fWindowBytes = 0;
  }
  fWindowBytes += bytes;
  if (fWindowBytes < fMinimum) return;
  fLastProgress = now;
  fWindowStart = now;
  fWindowBytes = 0;
}
