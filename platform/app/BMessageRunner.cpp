// SPDX-License-Identifier: MIT
#include "platform/app/BMessageRunner.h"

#include <cassert>

// Runs a thread that sends the message whenever a steady-clock deadline passes, until the count is
// used up or the destructor raises fStop, wakes the wait and joins.
BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message, std::chrono::milliseconds interval,
                               int32 count)
    : fTarget(target), fMessage(message) {
  assert(interval.count() >= 1);
  fThread = std::thread([this, interval, count] { Run(interval, count); });
}

BMessageRunner::~BMessageRunner() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fWake.notify_all();
  fThread.join();
}

void BMessageRunner::Run(std::chrono::milliseconds interval, int32 count) {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(fMutex);
  for (int32 sent = 0; count < 0 || sent < count; sent++) {
    // Counts from the previous deadline, so slow sends add no drift: at 100 ms, sends fall due at
    // 100, 200, 300.
    next += interval;
    if (fWake.wait_until(lock, next, [this] { return fStop; })) return;
    fTarget.SendMessage(&fMessage);
  }
}
