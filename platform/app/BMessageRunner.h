// SPDX-License-Identifier: MIT
// Sends a copy of one message to a target at a steady interval, from a
// thread of its own, until it goes: how a window wakes itself to look at
// something that changes outside it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/app/BMessage.h"
#include "platform/app/BMessenger.h"
#include "platform/support/SupportDefs.h"

class BMessageRunner {
 public:
  // Sends `message` (copied; the caller keeps its own) to `target` every
  // `interval` (at least 1 ms; asserted), the first time one
  // interval from now, `count` times or, with a negative count, until the
  // runner goes. A target that has gone makes each send fail quietly.
  BMessageRunner(BMessenger target, const BMessage& message, std::chrono::milliseconds interval,
                 int32 count = -1);
  // Stops the sends and joins the thread; no message is sent afterwards.
  ~BMessageRunner();
  BMessageRunner(const BMessageRunner&) = delete;
  BMessageRunner& operator=(const BMessageRunner&) = delete;

 private:
  void Run(std::chrono::milliseconds interval, int32 count);

  const BMessenger fTarget;
  const BMessage fMessage;
  std::mutex fMutex;
  std::condition_variable fWake;
  bool fStop = false;  // guarded by fMutex
  std::thread fThread;
};
