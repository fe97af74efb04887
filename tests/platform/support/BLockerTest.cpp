// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "platform/support/BLocker.h"

// Checks that one thread can take the lock twice, and that IsLocked answers for the calling
// thread: another thread sees it as not held, and can take it only after both guards are gone.
TEST(BLocker, IsRecursiveAndKnowsItsHolder) {
  BLocker lock("test");
  EXPECT_FALSE(lock.IsLocked());
  {
    BAutolock outer(lock);
    BAutolock inner(lock);
    EXPECT_TRUE(inner.IsLocked());
    EXPECT_EQ(lock.CountLocks(), 2);
    bool otherSees = true;
    // Joining inside the block keeps both guards alive during the attempt, and the timeout keeps
    // it from waiting forever.
    std::thread([&] { otherSees = lock.IsLocked() || lock.LockWithTimeout(1000) == B_OK; }).join();
    EXPECT_FALSE(otherSees);
  }
  EXPECT_FALSE(lock.IsLocked());
  std::thread([&] {
    EXPECT_EQ(lock.LockWithTimeout(1000), B_OK);
    lock.Unlock();
  }).join();
}
