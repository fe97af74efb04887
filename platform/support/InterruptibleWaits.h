// SPDX-License-Identifier: MIT
// Lets another thread end the long waits of a thread, so that a quit
// request reaches a looper whose thread is blocked (a window in the middle
// of a network exchange).
//
// A looper owns one for its thread and makes it the thread's current one.
// A blocking wait on that thread enrolls, for as long as it waits, a way to
// cut itself short (a network endpoint shuts its socket down). Interrupt(),
// from any thread, calls every enrolled way at once, and calls the way of
// any wait enrolled later at once too, until Resume(): each of those waits
// then fails quickly instead of running to its own bound.
#pragma once

#include <functional>
#include <list>
#include <mutex>

class InterruptibleWaits {
 public:
  InterruptibleWaits() = default;
  InterruptibleWaits(const InterruptibleWaits&) = delete;
  InterruptibleWaits& operator=(const InterruptibleWaits&) = delete;

  // The calling thread's, or null when it has none.
  static InterruptibleWaits* Current();
  // Makes `waits` the calling thread's (null: none); the caller keeps it
  // alive while it is current.
  static void SetCurrent(InterruptibleWaits* waits);

  // Cuts every enrolled wait short, and every one enrolled until Resume.
  // Safe from any thread; never blocks for long.
  void Interrupt();
  // Waits enrolled from now on run to their own bounds again.
  void Resume();

  // One wait of the calling thread, enrolled with its thread's current
  // InterruptibleWaits for the life of the object (nothing happens on a
  // thread without one). `cut` runs on the interrupting thread, or at once
  // when the thread is already interrupted; it must be safe to call while
  // the wait blocks.
  class Enrollment {
   public:
    explicit Enrollment(std::function<void()> cut);
    ~Enrollment();
    Enrollment(const Enrollment&) = delete;
    Enrollment& operator=(const Enrollment&) = delete;

   private:
    InterruptibleWaits* fWaits;
    std::list<std::function<void()>>::iterator fEntry;
  };

 private:
  std::mutex fMutex;
  std::list<std::function<void()>> fCuts;
  bool fInterrupted = false;
};
