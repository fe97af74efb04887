// Whether a transfer keeps a minimum rate.
//
// The bytes a peer takes are counted in windows of a set length: a window
// in which it took at least the minimum is real progress, one in which it
// took less is none, however many small pieces it took. The caller gives
// up once a grace period has passed since the last real progress (or the
// start), so a peer that takes a trickle cannot hold a transfer for ever.
#pragma once

#include <chrono>
#include <cstddef>

class SendPace {
 public:
  using Clock = std::chrono::steady_clock;

  // minimum: the bytes per window that count as progress; window: its
  // length, above zero.
  SendPace(size_t minimum, Clock::duration window);

  // Begins a transfer at now, which counts as its first progress.
  void Start(Clock::time_point now);
  // Counts bytes that the peer took at now (not before the latest call).
  void Took(size_t bytes, Clock::time_point now);
  // The last real progress, or the start.
  Clock::time_point LastProgress() const { return fLastProgress; }

 private:
  size_t fMinimum;
  Clock::duration fWindow;
  Clock::time_point fLastProgress;
  Clock::time_point fWindowStart;
  size_t fWindowBytes = 0;
};
