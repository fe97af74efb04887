// SPDX-License-Identifier: MIT
// Posts one command to a target when a time set in advance has come, from
// a thread of its own, so that the target's looper can wait for nothing.
// Setting the time again moves it; the clock posts once per time set.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/app/BMessenger.h"
#include "platform/support/SupportDefs.h"

class RetryClock {
 public:
  using Clock = std::chrono::steady_clock;

  // `target`: where `command` (a message without fields) goes; it may
  // have gone by then, and the post is then lost.
  RetryClock(BMessenger target, uint32 command);
  // Stops the thread; nothing is posted once it returns.
  ~RetryClock();
  RetryClock(const RetryClock&) = delete;
  RetryClock& operator=(const RetryClock&) = delete;

  // Posts the command once `delay` from now, in place of any time set
  // before and not yet come.
  void PostAfter(Clock::duration delay);
  // As PostAfter, but a time set before that comes sooner stays.
  void PostWithin(Clock::duration delay);
  // Forgets the time set, if any: nothing is posted for it.
  void Cancel();
  // True while a time is set and has not come.
  bool IsSet() const;

 private:
  void Run();

  const BMessenger fTarget;
  const uint32 fCommand;
  mutable std::mutex fMutex;
  std::condition_variable fWake;
  std::optional<Clock::time_point> fDue;  // guarded by fMutex
  bool fStop = false;                     // guarded by fMutex
  std::thread fThread;
};
