// SPDX-License-Identifier: MIT
#include "app/RetryClock.h"

// A thread sleeps until the time in fDue and then sends the command, while the public methods
// change fDue under fMutex and wake the thread to look again.
RetryClock::RetryClock(BMessenger target, uint32 command)
    : fTarget(target), fCommand(command), fThread([this] { Run(); }) {}

RetryClock::~RetryClock() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    // Set under the lock, so that Run cannot miss it between its test and its wait.
    fStop = true;
  }
  fWake.notify_all();
  fThread.join();
}

void RetryClock::PostAfter(Clock::duration delay) {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fDue = Clock::now() + delay;
  }
  fWake.notify_all();
}

void RetryClock::PostWithin(Clock::duration delay) {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    const Clock::time_point due = Clock::now() + delay;
    // With 10 s left, a delay of 30 s changes nothing; with 60 s left, it shortens the wait to 30
    // s.
    if (!fDue || due < *fDue) fDue = due;
  }
  fWake.notify_all();
}

void RetryClock::Cancel() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fDue.reset();
  }
  fWake.notify_all();
}

bool RetryClock::IsSet() const {
  std::lock_guard<std::mutex> lock(fMutex);
  return fDue.has_value();
}

void RetryClock::Run() {
  std::unique_lock<std::mutex> lock(fMutex);
  while (!fStop) {
    if (!fDue) {
      fWake.wait(lock);
      continue;
    }
    if (Clock::now() < *fDue) {
      // May end early, when the time was moved or cancelled, so the loop checks everything again.
      fWake.wait_until(lock, *fDue);
      continue;
    }
    fDue.reset();
    // Posting takes only the target's queue, never its lock.
    fTarget.SendMessage(fCommand);
  }
}
