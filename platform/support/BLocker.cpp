// SPDX-License-Identifier: MIT
#include "platform/support/BLocker.h"

#include <cassert>
#include <chrono>

BLocker::BLocker(const char* name) : fName(name ? name : "locker") {}

bool BLocker::Lock() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(fMutex);
  fReleased.wait(guard, [&] { return fCount == 0 || fOwner == self; });
  fOwner = self;
  fCount++;
  return true;
}

status_t BLocker::LockWithTimeout(int64 timeout) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(fMutex);
  if (!fReleased.wait_for(guard, std::chrono::microseconds(timeout),
                          [&] { return fCount == 0 || fOwner == self; }))
    return B_TIMED_OUT;
  fOwner = self;
  fCount++;
  return B_OK;
}

void BLocker::Unlock() {
  std::lock_guard guard(fMutex);
  assert(fCount > 0 && fOwner == std::this_thread::get_id() &&
         "BLocker::Unlock by a thread that does not hold the lock");
  if (--fCount > 0) return;
  fOwner = std::thread::id();
  // Signalled while the mutex is held: once it is released a waiter may
  // take the lock and delete the object that holds it.
  fReleased.notify_one();
}

bool BLocker::IsLocked() const { return fCount > 0 && fOwner == std::this_thread::get_id(); }

int32 BLocker::CountLocks() const { return fCount; }
