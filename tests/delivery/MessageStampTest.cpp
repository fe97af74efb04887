// SPDX-License-Identifier: MIT
#include "delivery/MessageStamp.h"

#include <gtest/gtest.h>

#include <regex>

TEST(MessageStamp, DateIsTheLocalTimeWithItsZone) {
  // 2026-12-22 07:42:44 UTC, a Tuesday.
  constexpr int64_t kMoment = 1797925364;
  // The offset is in seconds east of UTC. Minus 16200 is written -0430, one sign for hours and
  // minutes together. Seventeen hours added to 07:42 pass midnight, so the weekday and the day
  // must move too.
  struct Case {
    int32_t offset;
    const char* date;
  };
  const Case cases[] = {
      {0, "Tue, 22 Dec 2026 07:42:44 +0000"},
      {3600, "Tue, 22 Dec 2026 08:42:44 +0100"},
      {-(4 * 3600 + 30 * 60), "Tue, 22 Dec 2026 03:12:44 -0430"},
      {17 * 3600, "Wed, 23 Dec 2026 00:42:44 +1700"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageStamp(kMoment, c.offset, "u").DateText(), c.date) << c.offset;
}

TEST(MessageStamp, NowIsFreshUnlessFixed) {
  const MessageStamp first = MessageStamp::Now(), second = MessageStamp::Now();
  EXPECT_NE(first.Unique(), second.Unique());
  EXPECT_TRUE(std::regex_match(first.Unique(), std::regex("[0-9]{14}\\.[0-9a-f]{16}"))) << first.Unique();
  EXPECT_TRUE(std::regex_match(
      first.DateText(), std::regex("[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} [+-][0-9]{4}")))
      << first.DateText();

  // Fix() changes what Now() returns for the whole process, so it holds until it is undone. The
  // nullopt below restores fresh stamps; without it, later tests in this process would get
  // "fixed".
  MessageStamp::Fix(MessageStamp(0, 0, "fixed"));
  EXPECT_EQ(MessageStamp::Now().Unique(), "fixed");
  EXPECT_EQ(MessageStamp::Now().DateText(), "Thu, 01 Jan 1970 00:00:00 +0000");
  MessageStamp::Fix(std::nullopt);
  EXPECT_NE(MessageStamp::Now().Unique(), "fixed");
}
