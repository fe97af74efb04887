// SPDX-License-Identifier: MIT
// A recursive lock: the thread that holds it may lock it again, and must
// unlock it as often as it locked it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/support/SupportDefs.h"

class BLocker {
 public:
  explicit BLocker(const char* name = nullptr);
  BLocker(const BLocker&) = delete;
  BLocker& operator=(const BLocker&) = delete;

  // Blocks until the lock is held; always true.
  bool Lock();
  // Waits at most timeout microseconds; B_OK, or B_TIMED_OUT.
  status_t LockWithTimeout(int64 timeout);
  // Releases one level. Unlocking a lock the thread does not hold is a bug.
  void Unlock();
  // True when the calling thread holds the lock.
  bool IsLocked() const;
  // How many times the holder has locked it (0 when free).
  int32 CountLocks() const;
  const char* Name() const { return fName; }

 private:
  // Built on a plain mutex and a condition variable, which every sanitizer
  // understands (a timed recursive mutex is not seen by ThreadSanitizer).
  const char* fName;
  std::mutex fMutex;
  std::condition_variable fReleased;
  std::atomic<std::thread::id> fOwner{};
  std::atomic<int32> fCount{0};
};

// Holds a lock for the life of a scope; IsLocked() tells whether it was got.
class BAutolock {
 public:
  explicit BAutolock(BLocker* locker) : fLocker(locker), fLocked(locker && locker->Lock()) {}
  explicit BAutolock(BLocker& locker) : BAutolock(&locker) {}
  BAutolock(const BAutolock&) = delete;
  BAutolock& operator=(const BAutolock&) = delete;
  ~BAutolock() {
    if (fLocked) fLocker->Unlock();
  }
  bool IsLocked() const { return fLocked; }

 private:
  BLocker* fLocker;
  bool fLocked;
};
