// SPDX-License-Identifier: MIT
// Whether a transfer keeps a minimum rate.
//
// Taking bytes is real progress when, counted since the last real progress
// (or the start), they keep up the minimum rate over all the time since:
// a peer that takes a burst now and then, or a trickle, falls behind and
// makes none, however long it goes on. The caller gives up once a grace
// period has passed since the last real progress, so such a peer cannot
// hold a transfer for ever.
#pragma once

#include <chrono>
#include <cstddef>

class SendPace {
 public:
  using Clock = std::chrono::steady_clock;

  // The minimum rate: minimum bytes in each window (above zero) of time.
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
  size_t fSinceProgress = 0;  // bytes taken since fLastProgress
};
