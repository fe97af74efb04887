// SPDX-License-Identifier: MIT
// The bounded lookup against a resolver the test holds: an answer in
// time, none by the deadline (and the late answer dropped safely), a quit
// request that cuts the wait short, and literal addresses read without it.
#include "platform/net/NameLookup.h"

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>
#include <thread>

#include "platform/support/InterruptibleWaits.h"
#include "tests/support/HeldResolver.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Drops the test's resolver and waits until the lookup thread that still
// used it has ended, so that anything it did after its caller gave up
// happened while the sanitizers watch.
void Finish(HeldResolver& held) {
  NameLookup::SetResolver({});
  held.Release();
  ASSERT_EQ(held.Ended().wait_for(1min), std::future_status::ready);
}

}  // namespace

TEST(NameLookup, AnAnswerInTimeGivesItsAddresses) {
  HeldResolver held;
  NameLookup::SetResolver(held.Resolver());
  std::thread releaser([&] {
    held.WaitUntilEntered();
    held.Release();
  });
  std::vector<BNetAddress::Resolved> addresses;
  EXPECT_EQ(NameLookup::Resolve("mail.example", 2525, Clock::now() + 1min, &addresses), B_OK);
  releaser.join();
  NameLookup::SetResolver({});
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].length, sizeof(sockaddr_in));

  // The system's resolver, bounded the same way.
  EXPECT_EQ(BNetAddress("127.0.0.1", 25, Clock::now() + 1min).InitCheck(), B_OK);
  EXPECT_EQ(BNetAddress("", 25, Clock::now() + 1min).InitCheck(), B_BAD_VALUE);
}

TEST(NameLookup, AResolverThatNeverAnswersEndsAtTheDeadline) {
  HeldResolver held;
  NameLookup::SetResolver(held.Resolver());
  std::vector<BNetAddress::Resolved> addresses;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(NameLookup::Resolve("never.example", 25, start + 300ms, &addresses), B_TIMED_OUT);
  EXPECT_GE(Clock::now() - start, 300ms);
  EXPECT_TRUE(addresses.empty());
  Finish(held);  // its answer comes after the caller gave up
}

TEST(NameLookup, AQuitRequestCutsTheWaitShort) {
  HeldResolver held;
  NameLookup::SetResolver(held.Resolver());
  InterruptibleWaits waits;
  InterruptibleWaits::SetCurrent(&waits);
  std::thread quitter([&] {
    held.WaitUntilEntered();
    waits.Interrupt();
  });
  const BNetAddress address("never.example", 25, Clock::now() + 1h);
  quitter.join();
  InterruptibleWaits::SetCurrent(nullptr);
  EXPECT_EQ(address.InitCheck(), B_INTERRUPTED);
  EXPECT_TRUE(address.Addresses().empty());
  Finish(held);
}

TEST(NameLookup, ALiteralAddressIsReadWithoutTheResolver) {
  HeldResolver held;  // never answers in time: a lookup through it fails at the deadline
  NameLookup::SetResolver(held.Resolver());
  struct Case {
    const char* host;
    status_t status;
    socklen_t length;
  };
  for (const Case& c : {Case{"127.0.0.1", B_OK, sizeof(sockaddr_in)}, Case{"::1", B_OK, sizeof(sockaddr_in6)},
                        Case{"mail.example", B_TIMED_OUT, 0}}) {
    std::vector<BNetAddress::Resolved> addresses;
    // A deadline already passed: only an answer that needs no wait is in time.
    EXPECT_EQ(NameLookup::Resolve(c.host, 25, Clock::now(), &addresses), c.status) << c.host;
    ASSERT_EQ(addresses.size(), c.status == B_OK ? 1u : 0u) << c.host;
    if (c.status == B_OK) {
      EXPECT_EQ(addresses[0].length, c.length) << c.host;
    }
  }
  Finish(held);  // the name's lookup answers after its caller gave up
}
