#include "platform/support/BLocker.h"

#include <cassert>
#include <chrono>

BLocker::BLocker(const char* name) : fName(name ? name : "locker") {}

bool BLocker::Lock() {
  fMutex.lock();
  fOwner = std::this_thread::get_id();
  fCount++;
  return true;
}

status_t BLocker::LockWithTimeout(int64 timeout) {
  if (!fMutex.try_lock_for(std::chrono::microseconds(timeout))) return B_TIMED_OUT;
  fOwner = std::this_thread::get_id();
  fCount++;
  return B_OK;
}

void BLocker::Unlock() {
  assert(IsLocked() && "BLocker::Unlock by a thread that does not hold the lock");
  if (--fCount == 0) fOwner = std::thread::id();
  fMutex.unlock();
}

bool BLocker::IsLocked() const { return fCount > 0 && fOwner == std::this_thread::get_id(); }

int32 BLocker::CountLocks() const { return fCount; }
