// SPDX-License-Identifier: MIT
// The network watch against the kernel's own reports, in a network
// namespace of the test's (NetworkNamespace): the loopback link brought up
// there is a link that runs, two addresses and their routes, as a network
// coming back is; taking it down is a loss, which tells nothing.
#include "platform/net/NetworkWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/Eventually.h"
#include "tests/support/NetworkNamespace.h"

namespace {

TEST(NetworkWatch, TellsOnceForEachComingBackAndNothingForALoss) {
  std::string why;
  if (!NetworkNamespace::Enter(&why)) GTEST_SKIP() << why;
  std::atomic<int> told{0};
  NetworkWatch watch([&] { told++; });
  ASSERT_EQ(watch.InitCheck(), B_OK);
  // Past a whole burst: what is told has been told by then.
  const auto pastABurst = NetworkWatch::kLongestBurst + NetworkWatch::kQuiet * 2;

  ASSERT_TRUE(NetworkNamespace::SetLoopback(true));
  EXPECT_TRUE(Eventually([&] { return told == 1; }));
  std::this_thread::sleep_for(pastABurst);
  EXPECT_EQ(told, 1) << "one burst, one call";

  ASSERT_TRUE(NetworkNamespace::SetLoopback(false));
  std::this_thread::sleep_for(pastABurst);
  EXPECT_EQ(told, 1) << "a link that went down brings nothing back";

  ASSERT_TRUE(NetworkNamespace::SetLoopback(true));
  EXPECT_TRUE(Eventually([&] { return told == 2; }));
}

}  // namespace
